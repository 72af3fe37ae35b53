#include "interaction/agent_reply_wait.h"

#include <QPointer>
#include <filesystem>
#include <system_error>
#include <utility>

#include "catalog/cc_transcript.h"
#include "usage/serial_worker.h"

AgentReplyWait::AgentReplyWait(QObject* parent) : QObject(parent) {
  worker_ = new SerialWorker(QStringLiteral("agent-reply"), this);
  pause_.setSingleShot(true);
  connect(&pause_, &QTimer::timeout, this, &AgentReplyWait::readOnce);
}

AgentReplyWait::~AgentReplyWait() = default;

std::optional<QString> AgentReplyWait::readAnswer(const QString& path, const std::optional<QDateTime>& after) {
  std::error_code error;
  if (path.isEmpty() || !std::filesystem::is_regular_file(path.toStdString(), error)) return std::nullopt;
  return CCTranscript::latestMainChainAssistantText(path, after, tailBytes);
}

void AgentReplyWait::start(const QString& path, const std::optional<QDateTime>& after, Done done) {
  cancel();
  path_ = path;
  after_ = after;
  reads_ = 0;
  done_ = std::move(done);
  readOnce();
}

void AgentReplyWait::cancel() {
  ++generation_;
  pause_.stop();
  done_ = nullptr;
}

void AgentReplyWait::readOnce() {
  const quint64 generation = generation_;
  ++reads_;
  worker_->run<std::optional<QString>>(
      [reader = reader, path = path_, after = after_] { return reader(path, after); }, this,
      [this, generation](std::optional<QString> answer) {
        if (generation != generation_ || !done_) return;
        if (answer) return std::exchange(done_, nullptr)(std::move(answer));
        if (reads_ < maxReads) return pause_.start(pauseMs);
        // The pause after the last read, then no answer.
        QTimer::singleShot(pauseMs, this, [this, generation] {
          if (generation == generation_ && done_) std::exchange(done_, nullptr)(std::nullopt);
        });
      });
}
