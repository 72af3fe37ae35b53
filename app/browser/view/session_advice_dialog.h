// The window-modal sheet that shows the session advisor's answer about one session: a line while
// the model works, then the advice as rendered markdown, or the failure text. It follows the
// advisor's state while open and deletes itself when closed. Main thread.
#pragma once

#include <QDialog>
#include <QPointer>

class MarkdownText;
class QLabel;
class SessionAdvisor;

class SessionAdviceDialog : public QDialog {
  Q_OBJECT
 public:
  SessionAdviceDialog(SessionAdvisor* advisor, const QString& sessionName, QWidget* parent = nullptr);

  MarkdownText* advice() const { return advice_; }
  QLabel* status() const { return status_; }

 private:
  void showState();

  QPointer<SessionAdvisor> advisor_;
  QLabel* status_ = nullptr;
  MarkdownText* advice_ = nullptr;
};
