// The sheet that edits the working-hours box: start and end time, the weekdays that count, and
// after how many idle minutes a session counts as abandoned. It edits a working copy taken from
// the stored box when it opens; Save (disabled while the start is not before the end) hands the
// copy to `onSave` and closes, Cancel closes and writes nothing. Window-modal; main thread only.
#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "report/timebox_spec.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;

class ReportTimeboxSheet : public QDialog {
  Q_OBJECT
 public:
  ReportTimeboxSheet(const TimeboxSpec& stored, QWidget* parent = nullptr);

  std::function<void(const TimeboxSpec&)> onSave;

  const TimeboxSpec& draft() const { return rascunho_; }
  QTimeEdit* startPicker() const { return start_; }
  QTimeEdit* endPicker() const { return end_; }
  QSpinBox* abandonStepper() const { return abandon_; }
  QLabel* invalidWarning() const { return invalid_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The weekday buttons in display order; each carries its number as the "numero" property.
  const QList<QToolButton*>& weekdayButtons() const { return weekdays_; }

  // Minutes after midnight of a time of day (0 to 1439), and back; a minute count that is not a
  // time of day gives midnight.
  static int minutos(const QTime& time);
  static QTime hora(int minutes);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildHours();
  QWidget* buildWeekdays();
  QWidget* buildAbandon();
  QLayout* buildActions();
  void toggleWeekday(int numero);
  void syncDraft();
  void save();

  TimeboxSpec rascunho_;
  QTimeEdit* start_ = nullptr;
  QTimeEdit* end_ = nullptr;
  QLabel* invalid_ = nullptr;
  QList<QToolButton*> weekdays_;
  QSpinBox* abandon_ = nullptr;
  QLabel* abandonLabel_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
