// A terminal view with a session of its own, for tools, benchmarks and tests that want one
// terminal in one widget: it runs a child on a pseudo-terminal through its TerminalSession and,
// while it is the only view, keeps the pty's size in step with its own.
#pragma once

#include <memory>
#include <optional>

#include "platform/terminal/terminal_session.h"
#include "platform/terminal/view/terminal_view.h"

class LocalProcessTerminalView : public TerminalView {
  Q_OBJECT
 public:
  explicit LocalProcessTerminalView(QWidget* parent = nullptr);
  ~LocalProcessTerminalView() override;

  // Starts the child at the view's current grid size (see TerminalSession::startProcess).
  bool startProcess(const QString& executable, const QStringList& arguments = {},
                    const std::optional<QMap<QString, QString>>& environment = std::nullopt,
                    const QString& workingDirectory = {});
  // Ends the child (PtyProcess::terminate); processTerminated does not follow.
  void terminateProcess() { session().terminateProcess(); }

  PtyProcess& process() { return session().process(); }
  const PtyProcess& process() const { return session().process(); }
  bool isProcessRunning() const { return session().isProcessRunning(); }
  pid_t processId() const { return session().processId(); }

 Q_SIGNALS:
  // The child ended by itself: its exit status, none when a signal ended it.
  void processTerminated(std::optional<int> exitStatus);

 private:
  LocalProcessTerminalView(std::unique_ptr<TerminalSession> session, QWidget* parent);

  std::unique_ptr<TerminalSession> owned_;
};
