// The agent CLI run interactively under a pseudo-terminal of the test's own, as a user runs it in
// a terminal: keys are written to the terminal, and everything it prints is drained (and kept)
// on the Qt event loop so that the agent never blocks on a full terminal.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <sys/types.h>

class QSocketNotifier;
struct VTerm;

class AgentTerminal : public QObject {
  Q_OBJECT
 public:
  // Starts `program` with `arguments` in `folder`, with exactly `environment` (NAME=value).
  AgentTerminal(const QString& program, const QStringList& arguments, const QStringList& environment,
                const QString& folder, QObject* parent = nullptr);
  // Ends the agent (SIGTERM, then SIGKILL) and waits for it.
  ~AgentTerminal() override;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running();
  void type(const QByteArray& keys);
  // Everything printed so far, escape sequences included.
  const QByteArray& output() const { return output_; }
  // The terminal's screen as the output has drawn it, one line a row. The agent redraws only the
  // cells that change, so a text it shows need not stand whole in the output.
  QString screen() const;

 private:
  void drain();

  pid_t pid_ = -1;
  int master_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QByteArray output_;
  VTerm* vterm_ = nullptr;  // the screen the output draws
  bool reaped_ = false;
};
