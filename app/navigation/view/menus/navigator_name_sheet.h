// The small sheet in which the user types a name: a title, a field whose placeholder is the
// title, Cancel and a confirm button that is disabled while the draft is blank. Return in the
// field calls `onConfirm` even while the button is disabled (the operation ignores a blank name
// and the sheet then stays open). Each edit goes to `onDraft`; the sheet never clears the draft
// and never closes itself: Cancel and Escape call `onCancel`.
//
// Main thread only.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class NavigatorNameSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 360;

  NavigatorNameSheet(const QString& titleKey, const QString& confirmKey, const QString& draft,
                     QWidget* parent = nullptr);

  std::function<void(const QString&)> onDraft;
  std::function<void()> onCancel;
  std::function<void()> onConfirm;

  QLineEdit* field() const { return field_; }
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }

  void reject() override;

 private:
  void refresh();

  QLineEdit* field_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* confirm_ = nullptr;
};
