// A child process on a pseudo-terminal. The master side is read on a reader thread (PtyReader)
// and its output handed to onOutput on the main thread, or to a sink on a thread of the
// reader's; writes that the terminal cannot take at once wait for it.
//
// The child gets its own session with the terminal as its controlling terminal, the
// environment given with TERM=xterm-256color, the working folder given, the open-file limit
// the app started with, default signal dispositions, and no descriptor above 2.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <utility>

#include "platform/terminal/pty_reader.h"

class QSocketNotifier;

class PtyProcess : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString program;  // absolute path, or a name looked up in the PATH of the environment
    QStringList arguments;
    std::optional<QMap<QString, QString>> environment;  // none: the app's own
    QString workingDirectory;                            // empty: the app's own
    int rows = 24;
    int columns = 80;
  };

  static constexpr std::chrono::milliseconds kDefaultGrace{2000};

  explicit PtyProcess(QObject* parent = nullptr);
  // A running child is ended as terminate() does.
  ~PtyProcess() override;

  // Starts the child; false with errorString() when the program or the folder is missing or the
  // terminal cannot be opened. A program that fails at exec ends with status 127 after writing
  // why to the terminal. Any earlier child is ended first.
  bool start(const Options& options);
  QString errorString() const { return error_; }

  bool isRunning() const { return pid_ > 0; }
  pid_t processId() const { return pid_; }
  // Whether the child's output is handled as a flood (see PtyReader).
  bool outputIsFlooding() const { return reader_ && reader_->isFlooding(); }
  // A write waits for the child's answer to be shown, holding the floods meanwhile (EchoHold).
  // Without a sink the hold ends once output has been handed to onOutput; with one, the owner
  // tells when it has shown what the sink was given.
  bool awaitsAnswer() const { return reader_ && reader_->awaitsAnswer(); }
  void answerShown() {
    if (reader_) reader_->answerShown();
  }

  // Queues bytes for the child's input; dropped when no child runs.
  void write(QByteArrayView data);
  // Sets the terminal's size; the kernel tells the child's foreground group (SIGWINCH).
  void resize(int rows, int columns, int pixelWidth = 0, int pixelHeight = 0);
  // Ends the child: SIGHUP to its process group, SIGKILL after the grace period if anything of
  // the group is still there. The child is still reaped, but finished is not emitted for it.
  void terminate(std::chrono::milliseconds grace = kDefaultGrace);

  // Output as it arrives, on the main thread (set by the owner).
  std::function<void(const char* data, std::size_t length)> onOutput;
  // Or, set before start(): output handed to `sink` on the reader's sink thread as it is read,
  // in place of onOutput, so that the owner can parse it there. The sink must be safe to call
  // from that thread; it is not called once terminate() or the destructor has returned, and
  // finished comes after it has had all the output.
  void setReaderSink(PtyReader::Sink sink) { readerSink_ = std::move(sink); }

 Q_SIGNALS:
  // The child ended: its exit status, or none with the signal that ended it. Its remaining
  // output has been handed to onOutput before.
  void finished(std::optional<int> exitStatus, int signalNumber);

 private:
  class Reaper;

  void onOutputQueued();
  void onWritable();
  void onChildExit();
  void finishIfDone();
  void closeMaster();
  void watchExit();
  bool fail(const QString& error);

  pid_t pid_ = 0;
  int master_ = -1;
  int exitFd_ = -1;
  // Set once the child is reaped; finished follows when the reader has also ended.
  std::optional<std::pair<std::optional<int>, int>> exit_;
  bool outputEnded_ = false;
  std::unique_ptr<PtyReader> reader_;
  PtyReader::Sink readerSink_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
  std::unique_ptr<QSocketNotifier> exitNotifier_;
  std::unique_ptr<class QTimer> exitPoll_;
  QByteArray pending_;
  QString error_;
};
