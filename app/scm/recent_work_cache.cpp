#include "scm/recent_work_cache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <atomic>

#include "catalog/cc_transcript.h"
#include "scm/agent_edit_diff_builder.h"
#include "worktrees/git_tool_runner.h"

namespace {

std::atomic<int> mainThreadTranscriptReads{0};

EditExtractor::RecentWork readCounted(const QString& sessionId) {
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    ++mainThreadTranscriptReads;
  return AgentEditDiffBuilder::readRecentWork(sessionId);
}

}  // namespace

RecentWorkCache::RecentWorkCache(QObject* parent) : QObject(parent) {}

int RecentWorkCache::mainThreadReads() const { return mainThreadTranscriptReads.load(); }

bool RecentWorkCache::whenCurrent(const QString& sessionId, QObject* context,
                                  std::function<void(const EditExtractor::RecentWork&)> done) {
  const auto it = kept_.constFind(sessionId);
  if (it != kept_.cend() && !checking_.contains(sessionId) && it->stamp == stampOf(sessionId)) {
    done(it->work);
    return true;
  }
  waiters_[sessionId].append(Waiter{context, std::move(done)});
  if (!checking_.contains(sessionId)) startCheck(sessionId);
  return false;
}

void RecentWorkCache::answerWaiters(const QString& sessionId) {
  const QList<Waiter> waiters = waiters_.take(sessionId);
  const auto it = kept_.constFind(sessionId);
  const EditExtractor::RecentWork none;
  for (const Waiter& waiter : waiters)
    if (waiter.context) waiter.done(it == kept_.cend() ? none : it->work);
}

const EditExtractor::RecentWork* RecentWorkCache::work(const QString& sessionId) {
  if (!checking_.contains(sessionId)) startCheck(sessionId);
  const auto it = kept_.constFind(sessionId);
  return it == kept_.cend() ? nullptr : &it->work;
}

RecentWorkCache::Stamp RecentWorkCache::stampOf(const QString& sessionId) {
  Stamp stamp;
  stamp.path = CCTranscript::resolvePath(std::nullopt, sessionId);
  if (!stamp.path) return stamp;
  const QFileInfo info(*stamp.path);
  stamp.size = info.exists() ? info.size() : -1;
  stamp.modified = info.lastModified();
  return stamp;
}

void RecentWorkCache::startCheck(const QString& sessionId) {
  checking_.insert(sessionId);
  const std::optional<Stamp> known =
      kept_.contains(sessionId) ? std::optional<Stamp>(kept_.value(sessionId).stamp) : std::nullopt;
  GitWorktrees::offload(
      this,
      [sessionId, known] {
        Check check{stampOf(sessionId), std::nullopt};
        if (!known || !(*known == check.stamp)) check.work = readCounted(sessionId);
        return check;
      },
      [this, sessionId](Check check) {
        checking_.remove(sessionId);
        if (check.work) {
          ++reads_;
          kept_.insert(sessionId, Kept{check.stamp, std::move(*check.work)});
        }
        answerWaiters(sessionId);
        if (check.work) Q_EMIT workChanged(sessionId);
      });
}
