// The wait for an agent's answer after a text was handed to it: the newest main-chain assistant
// text written after the hand-over is read from the stopped session's transcript, up to 24 times
// with a pause between reads. Each read runs on a worker thread; the pauses are timers, so the
// main thread never blocks. A newer wait, or cancel(), makes the running one end without answer.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class SerialWorker;

class AgentReplyWait : public QObject {
  Q_OBJECT
 public:
  static constexpr int maxReads = 24;
  static constexpr qint64 tailBytes = 1'048'576;

  using Done = std::function<void(std::optional<QString> answer)>;
  // One read of the transcript (runs on the worker thread).
  using Reader = std::function<std::optional<QString>(const QString& path, const std::optional<QDateTime>& after)>;

  explicit AgentReplyWait(QObject* parent = nullptr);
  ~AgentReplyWait() override;

  // The pause between reads.
  int pauseMs = 250;
  // The main-chain answer of a regular file, read from its last 1 MiB; none for anything else (a
  // FIFO would block the read).
  static std::optional<QString> readAnswer(const QString& path, const std::optional<QDateTime>& after);
  Reader reader = readAnswer;

  // Starts a wait, replacing any running one; `done` runs once on the main thread, with none when
  // no answer came within the reads. A replaced or cancelled wait never calls its `done`.
  void start(const QString& path, const std::optional<QDateTime>& after, Done done);
  void cancel();
  bool running() const { return done_ != nullptr; }

 private:
  void readOnce();

  SerialWorker* worker_ = nullptr;
  QTimer pause_;
  quint64 generation_ = 0;
  int reads_ = 0;
  QString path_;
  std::optional<QDateTime> after_;
  Done done_;
};
