// The sheet that names a new team: who will be in it, a name field with a shuffle button, and
// Cancel and Create. It edits a name its presenter keeps (read and written through `nome`) and
// reports the choice through the two callbacks; it never closes itself. Return in the field calls
// `onCreate` whatever it holds, so the presenter ignores a blank name.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QLineEdit;
class QAbstractButton;
class QPushButton;
class WorkGroupStore;

class GroupNameSheet : public QDialog {
  Q_OBJECT
 public:
  struct Name {
    std::function<QString()> read;
    std::function<void(const QString&)> write;
  };

  // `groups` (whose names a shuffled name avoids) outlives the sheet.
  GroupNameSheet(const QStringList& membros, const WorkGroupStore& groups, Name nome, std::function<void()> onCancel,
                 std::function<void()> onCreate, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QPushButton* createButton() const { return create_; }
  QAbstractButton* cancelButton() const { return cancel_; }
  QAbstractButton* shuffleButton() const { return shuffle_; }
  QString subtitle() const;
  // The field and the Create button follow the presenter's name.
  void refresh();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const WorkGroupStore& groups_;
  void shuffleName();

  Name nome_;
  std::function<void()> onCancel_;
  std::function<void()> onCreate_;
  QString subtitle_;
  QLineEdit* field_ = nullptr;
  QPushButton* create_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
  QAbstractButton* shuffle_ = nullptr;
};
