// The window-modal sheet opened by dropping one session card onto another: the user types a
// request for the target's agent, and Send writes it, after a context block about the dragged
// session (SessionPromptBuilder), into the target's messaging socket with immediate priority.
// The write runs on a worker; meanwhile Send shows that it is busy and takes no second press. A
// failure leaves the sheet open with an error line; success shows a toast and closes it. A sheet
// closed during a send drops the result. Deletes itself when closed. Where its Send button is on
// screen goes to the debug log ("sessions_compose") for desktop tests. Main thread.
#pragma once

#include <QDialog>

#include "browser/drop_pair.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class SessionComposeSheet : public QDialog {
  Q_OBJECT
 public:
  explicit SessionComposeSheet(DropPair pair, QWidget* parent = nullptr);

  const DropPair& pair() const { return pair_; }
  QPlainTextEdit* editor() const { return editor_; }
  QLabel* errorLine() const { return error_; }
  QPushButton* sendButton() const { return send_; }
  bool sending() const { return sending_; }
  void send();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showSendable();
  void finish(const std::optional<QString>& failure);

  DropPair pair_;
  QPlainTextEdit* editor_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* send_ = nullptr;
  bool sending_ = false;
};
