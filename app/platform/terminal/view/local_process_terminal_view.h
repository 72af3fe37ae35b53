// The terminal view in its local-process form: runs a child on a pseudo-terminal, feeds its
// output to the surface, delivers the write path to it and keeps its window size in step with
// the view.
#pragma once

#include <optional>

#include "platform/terminal/pty_process.h"
#include "platform/terminal/view/terminal_view.h"

class LocalProcessTerminalView : public TerminalView {
  Q_OBJECT
 public:
  explicit LocalProcessTerminalView(QWidget* parent = nullptr);
  ~LocalProcessTerminalView() override;

  // Starts the child at the view's current grid size (see PtyProcess::start).
  bool startProcess(const QString& executable, const QStringList& arguments = {},
                    const std::optional<QMap<QString, QString>>& environment = std::nullopt,
                    const QString& workingDirectory = {});
  // Ends the child (PtyProcess::terminate); processTerminated does not follow.
  void terminateProcess();

  PtyProcess& process() { return process_; }
  const PtyProcess& process() const { return process_; }
  bool isProcessRunning() const { return process_.isRunning(); }
  pid_t processId() const { return process_.processId(); }

  void send(QByteArrayView data) override;

 Q_SIGNALS:
  // The child ended by itself: its exit status, none when a signal ended it.
  void processTerminated(std::optional<int> exitStatus);

 private:
  PtyProcess process_;
};
