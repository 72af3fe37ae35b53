#include "scm/recent_work_cache.h"

#include <QFileInfo>

#include "catalog/cc_transcript.h"
#include "scm/agent_edit_diff_builder.h"
#include "worktrees/git_tool_runner.h"

RecentWorkCache::RecentWorkCache(QObject* parent) : QObject(parent) {}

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
        if (!known || !(*known == check.stamp)) check.work = AgentEditDiffBuilder::readRecentWork(sessionId);
        return check;
      },
      [this, sessionId](Check check) {
        checking_.remove(sessionId);
        if (!check.work) return;
        ++reads_;
        kept_.insert(sessionId, Kept{check.stamp, std::move(*check.work)});
        Q_EMIT workChanged(sessionId);
      });
}
