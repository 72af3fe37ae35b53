// The device owner's password, asked in a window-modal dialog: the reason, the login name, a masked
// field, OK and Cancel. The check runs elsewhere (asynchronously); a wrong password keeps the
// dialog open with the checker's text, for three tries. Opened with open(), never exec().
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int maxTries = 3;
  // The narrowest the dialog gets, and the room a title bar takes beside the title for its buttons.
  static constexpr int kMinimumWidth = 360;
  static constexpr int kTitleBarButtons = 160;
  // Checks one password and calls back once with the outcome and the failure text.
  using Checker = std::function<void(const QString& password, std::function<void(bool success, const QString& error)> reply)>;
  using Completion = std::function<void(bool success, const std::optional<QString>& error)>;

  PasswordDialog(const QString& reason, const QString& loginName, QWidget* parent = nullptr);

  void setChecker(Checker checker) { checker_ = std::move(checker); }

  // Called once: success, a third failure (with its text), or Cancel (with the cancel text).
  void setOnDone(Completion done) { onDone_ = std::move(done); }

  QLineEdit* passwordField() const { return field_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* errorLabel() const { return error_; }
  bool isChecking() const { return checking_; }
  // The layer's own text for a cancelled prompt.
  static QString cancelText();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void submit();
  void setChecking(bool checking);
  void finish(bool success, const std::optional<QString>& error);

  Checker checker_;
  Completion onDone_;
  QLineEdit* field_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* error_ = nullptr;
  int tries_ = 0;
  bool checking_ = false;
  bool done_ = false;
};
