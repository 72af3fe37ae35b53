// Runs a child process to completion: its own process group, standard input from /dev/null unless
// input is given (written without blocking), both output pipes drained while waiting, descriptors
// above 2 closed in the child, and a deadline that sends SIGTERM to the group and SIGKILL after a
// grace period. A cancel flag, set from any thread, ends the group the same way. Blocking: call
// it from a worker thread, never the main thread.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace ChildProcess {

struct Options {
  QString program;                          // absolute path, or a name looked up in PATH
  QStringList arguments;
  QString workingDirectory;                 // empty: the caller's
  std::optional<QMap<QString, QString>> environment;  // empty: inherit
  std::optional<QByteArray> input;          // written to standard input, then closed
  std::chrono::milliseconds timeout{30000};
  std::chrono::milliseconds killGrace{2000};  // SIGTERM to SIGKILL
  // Most bytes of each output kept; the rest is still read and dropped, so the child never
  // blocks on a full pipe. Nothing: no cap.
  std::optional<qsizetype> maxOutputBytes;
  // Polled while waiting: once true, the group gets SIGTERM, then SIGKILL after the grace.
  std::shared_ptr<std::atomic_bool> cancel;
};

enum class Outcome { exited, signaled, timedOut, failedToStart };

struct Result {
  Outcome outcome = Outcome::failedToStart;
  int exitCode = -1;     // when exited
  int signal = 0;        // when signaled (or the signal that ended a timed-out child)
  QByteArray standardOutput;
  QByteArray standardError;
  QString error;         // when failedToStart
  bool outputCut = false;  // standard output reached maxOutputBytes and more was dropped
  bool cancelled = false;  // the cancel flag ended the group (the outcome says how it ended)
  bool ok() const { return outcome == Outcome::exited && exitCode == 0; }
};

Result run(const Options& options);

}  // namespace ChildProcess
