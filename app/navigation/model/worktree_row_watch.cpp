#include "navigation/model/worktree_row_watch.h"

#include <QSet>
#include <algorithm>

#include "groups/worktree_watch_rules.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "platform/inotify/recursive_watcher.h"
#include "worktrees/worktree_store.h"

namespace {

bool liesWithin(const QString& path, const QString& folder) { return Paths::relativeInside(path, folder).has_value(); }

}  // namespace

WorktreeRowWatch::WorktreeRowWatch(WorktreeStore* store, QObject* parent) : QObject(parent), store_(store) {
  connect(store_, &WorktreeStore::reposChanged, this, &WorktreeRowWatch::follow);
}

WorktreeRowWatch::~WorktreeRowWatch() { delete watcher_; }

QStringList WorktreeRowWatch::rootsOf(const QList<RepoGroup>& repos) {
  QStringList roots;
  for (const RepoGroup& group : repos)
    for (const RepoGroup::Row& row : group.worktrees)
      if (!row.tree.prunable && !row.tree.path.isEmpty() && !roots.contains(row.tree.path)) roots.append(row.tree.path);
  std::sort(roots.begin(), roots.end());
  return roots;
}

QStringList WorktreeRowWatch::worktreesTouchedBy(const QList<RepoGroup>& repos, const QStringList& paths) {
  QSet<QString> touched;
  for (const QString& path : paths) {
    const RepoGroup* owner = nullptr;
    const RepoGroup::Row* innermost = nullptr;
    for (const RepoGroup& group : repos)
      for (const RepoGroup::Row& row : group.worktrees)
        if (!row.tree.prunable && liesWithin(path, row.tree.path) &&
            (!innermost || row.tree.path.size() > innermost->tree.path.size())) {
          owner = &group;
          innermost = &row;
        }
    if (!innermost) continue;
    const QString gitFolder = innermost->tree.path + QStringLiteral("/.git");
    if (liesWithin(path, gitFolder) && innermost->tree.isMain) {
      for (const RepoGroup::Row& row : owner->worktrees)
        if (!row.tree.prunable) touched.insert(row.tree.path);
    } else {
      touched.insert(innermost->tree.path);
    }
  }
  QStringList ordered;
  for (const RepoGroup& group : repos)
    for (const RepoGroup::Row& row : group.worktrees)
      if (touched.contains(row.tree.path) && !ordered.contains(row.tree.path)) ordered.append(row.tree.path);
  return ordered;
}

int WorktreeRowWatch::descriptor() const { return watcher_ ? watcher_->descriptor() : -1; }
int WorktreeRowWatch::watchCount() const { return watcher_ ? watcher_->watchCount() : 0; }

void WorktreeRowWatch::setOnScreen(bool onScreen) {
  if (onScreen == onScreen_) return;
  onScreen_ = onScreen;
  if (!onScreen_) {
    delete watcher_;
    watcher_ = nullptr;
    roots_.clear();
    return;
  }
  follow();
  for (const QString& root : roots_) {
    ++measuresAsked_;
    store_->remeasure(root);
  }
}

void WorktreeRowWatch::follow() {
  if (!onScreen_) return;
  const QStringList wanted = rootsOf(store_->repos());
  if (wanted == roots_) return;
  roots_ = wanted;
  if (!watcher_) {
    watcher_ = new RecursiveWatcher(WorktreeWatchRules::watchOptions(maxDirectories, batchLatencyMs));
    if (watcher_->descriptor() < 0) {
      // No descriptor: the rows follow listings and the explorer only; the same roots do not retry.
      DebugLog::event(QStringLiteral("worktree_row_watch_failed"), {{QStringLiteral("roots"), QString::number(roots_.size())}});
      delete watcher_;
      watcher_ = nullptr;
      return;
    }
    watcher_->onBatch = [this](const QStringList& paths) { received(paths); };
    connect(watcher_, &RecursiveWatcher::rootsApplied, this, [this] {
      DebugLog::event(QStringLiteral("worktree_row_watch"), {{QStringLiteral("roots"), QString::number(roots_.size())},
                                                             {QStringLiteral("watches"), QString::number(watchCount())}});
      Q_EMIT watchReady();
    });
  }
  watcher_->setRoots(roots_);
}

void WorktreeRowWatch::received(const QStringList& paths) {
  ++batches_;
  for (const QString& worktree : worktreesTouchedBy(store_->repos(), paths)) {
    ++measuresAsked_;
    store_->remeasure(worktree);
  }
}
