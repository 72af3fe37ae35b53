// The navigator's small sheet for typing a name: the title (13 points, semibold), a field whose
// placeholder is the title, then "Cancel" and the confirm button, which is disabled while the
// text trimmed of white space is empty. Return calls the confirm callback even then (the callback
// ignores a blank name, and the sheet stays open). 360 points wide, 16 points of padding, 12
// between lines. The sheet never clears its text; each edit is handed to `onEdit`.
//
// Main thread only. Escape or closing the window counts as cancel. The owner closes the sheet.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class NavigatorNameSheet : public QDialog {
  Q_OBJECT
 public:
  struct Callbacks {
    std::function<void(const QString&)> onEdit;
    std::function<void()> onCancel;
    std::function<void()> onConfirm;
  };

  // `titleKey` and `confirmKey` are localisation keys.
  NavigatorNameSheet(const QString& titleKey, const QString& confirmKey, const QString& text, Callbacks callbacks,
                     QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QPushButton* confirmButton() const { return confirm_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void textEdited(const QString& text);

  Callbacks callbacks_;
  QLineEdit* field_ = nullptr;
  QPushButton* confirm_ = nullptr;
};
