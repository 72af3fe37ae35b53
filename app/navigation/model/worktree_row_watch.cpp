#include "navigation/model/worktree_row_watch.h"

#include <QSet>
#include <QTimer>
#include <algorithm>

#include "groups/worktree_watch_rules.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "platform/inotify/recursive_watcher.h"
#include "worktrees/worktree_store.h"

namespace {

bool liesWithin(const QString& path, const QString& folder) { return Paths::relativeInside(path, folder).has_value(); }

// A lock file in a git folder (the index's, a ref's): git makes it, writes it, then renames it
// onto the file it changes, and that rename is the change. The lock alone tells nothing yet.
bool isGitLock(const QString& path) {
  if (!path.endsWith(u".lock")) return false;
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash > 0 && (path.left(slash) + u'/').contains(u"/.git/");
}

// The files of a linked worktree's folder in the git folder that the list of worktrees reads.
bool isListedFile(const QString& name) { return name == u"gitdir" || name == u"locked"; }

}  // namespace

WorktreeRowWatch::WorktreeRowWatch(WorktreeStore* store, QObject* parent)
    : QObject(parent), store_(store), poll_(new QTimer(this)) {
  poll_->setInterval(pollIntervalMs);
  connect(poll_, &QTimer::timeout, this, &WorktreeRowWatch::pollPartial);
  connect(store_, &WorktreeStore::reposChanged, this, &WorktreeRowWatch::follow);
  connect(store_, &WorktreeStore::followedFoldersChanged, this, &WorktreeRowWatch::follow);
}

WorktreeRowWatch::~WorktreeRowWatch() { delete watcher_; }

void WorktreeRowWatch::setLimits(int directories, int pollMs) {
  directories_ = directories;
  poll_->setInterval(pollMs);
}

QStringList WorktreeRowWatch::rootsOf(const QList<RepoGroup>& repos, const QStringList& folders) {
  QStringList roots;
  for (const RepoGroup& group : repos)
    for (const RepoGroup::Row& row : group.worktrees)
      if (!row.tree.prunable && !row.tree.path.isEmpty() && !roots.contains(row.tree.path)) roots.append(row.tree.path);
  for (const QString& folder : folders)
    if (!folder.isEmpty() && !roots.contains(folder)) roots.append(folder);
  std::sort(roots.begin(), roots.end());
  return roots;
}

QStringList WorktreeRowWatch::foldersTouchedBy(const QStringList& folders, const QStringList& paths) {
  QStringList touched;
  for (const QString& folder : folders)
    if (std::any_of(paths.cbegin(), paths.cend(), [&folder](const QString& path) { return liesWithin(path, folder); }))
      touched.append(folder);
  return touched;
}

bool WorktreeRowWatch::listTouchedBy(const QList<RepoGroup>& repos, const QStringList& paths) {
  for (const RepoGroup& group : repos) {
    const QString linked = group.mainRoot + QStringLiteral("/.git/worktrees");
    for (const QString& path : paths) {
      const std::optional<QString> below = Paths::relativeInside(path, linked);
      if (!below) continue;
      const QStringList parts = below->split(u'/', Qt::SkipEmptyParts);
      if (parts.size() <= 1 || (parts.size() == 2 && isListedFile(parts[1]))) return true;
    }
  }
  return false;
}

QSet<QString> WorktreeRowWatch::directoriesOf(const QStringList& paths) {
  QSet<QString> directories;
  for (const QString& path : paths) {
    const qsizetype slash = path.lastIndexOf(u'/');
    directories.insert(slash <= 0 ? QStringLiteral("/") : path.left(slash));
  }
  return directories;
}

QStringList WorktreeRowWatch::worktreesTouchedBy(const QList<RepoGroup>& repos, const QStringList& paths) {
  QSet<QString> touched;
  for (const QString& path : paths) {
    if (isGitLock(path)) continue;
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
    joined_.clear();
    partialChanged();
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
  const QStringList wanted = rootsOf(store_->repos(), store_->followedFolders());
  if (wanted == roots_) return;
  // A worktree that joins a running watch (one just added outside) may have changed before its
  // walk: it is measured again once the walk ends. A new watch measures every row itself.
  if (watcher_)
    for (const QString& root : wanted)
      if (!roots_.contains(root) && !joined_.contains(root)) joined_.append(root);
  roots_ = wanted;
  if (!watcher_) {
    watcher_ = new RecursiveWatcher(WorktreeWatchRules::watchOptions(directories_, batchLatencyMs));
    if (watcher_->descriptor() < 0) {
      // No descriptor: the rows follow listings and the explorer only; the same roots do not retry.
      DebugLog::event(QStringLiteral("worktree_row_watch_failed"), {{QStringLiteral("roots"), QString::number(roots_.size())}});
      delete watcher_;
      watcher_ = nullptr;
      return;
    }
    watcher_->onBatch = [this](const QStringList& paths) { received(paths); };
    connect(watcher_, &RecursiveWatcher::partialRootsChanged, this, &WorktreeRowWatch::partialChanged);
    connect(watcher_, &RecursiveWatcher::rootsApplied, this, [this] {
      DebugLog::event(QStringLiteral("worktree_row_watch"), {{QStringLiteral("roots"), QString::number(roots_.size())},
                                                             {QStringLiteral("watches"), QString::number(watchCount())}});
      measureJoined();
      Q_EMIT watchReady();
    });
  }
  watcher_->setRoots(roots_);
}

void WorktreeRowWatch::received(const QStringList& paths) {
  ++batches_;
  const QList<RepoGroup>& repos = store_->repos();
  const QStringList touched = worktreesTouchedBy(repos, paths) + foldersTouchedBy(store_->followedFolders(), paths);
  measuresAsked_ += int(touched.size());
  const bool relist = listTouchedBy(repos, paths);
  store_->takeDiskChanges(touched, directoriesOf(paths));
  if (!relist) return;
  ++relists_;
  store_->relist();
}

void WorktreeRowWatch::measureJoined() {
  QStringList joined;
  joined.swap(joined_);
  joined.removeIf([this](const QString& root) { return !roots_.contains(root); });
  if (joined.isEmpty()) return;
  measuresAsked_ += int(joined.size());
  store_->takeDiskChanges(joined, {});
}

void WorktreeRowWatch::partialChanged() {
  partialRoots_ = watcher_ ? watcher_->partialRoots() : QStringList{};
  if (!partialRoots_.isEmpty())
    DebugLog::event(QStringLiteral("worktree_row_watch_partial"), {{QStringLiteral("roots"), partialRoots_.join(u' ')}});
  store_->setLooselyFollowed(QSet<QString>(partialRoots_.cbegin(), partialRoots_.cend()));
  if (partialRoots_.isEmpty()) poll_->stop();
  else if (!poll_->isActive()) poll_->start();
}

void WorktreeRowWatch::pollPartial() {
  measuresAsked_ += int(partialRoots_.size());
  store_->takeDiskChanges(partialRoots_, {});
}
