#include "scm/explorer_file_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "groups/worktree_watch_rules.h"
#include "kit/text/native_name.h"
#include "platform/inotify/recursive_watcher.h"

#include <sys/stat.h>

namespace {

bool isExistingDirectory(const QString& path) {
  struct stat info {};
  return ::stat(NativeName::encode(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString holdingDirectory(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash <= 0) return QStringLiteral("/");
  return path.left(slash);
}

QStringList effectiveRoots(const QStringList& roots) {
  QStringList kept;
  for (const QString& root : roots)
    if (!root.isEmpty() && isExistingDirectory(root) && !kept.contains(root)) kept.append(root);
  std::sort(kept.begin(), kept.end());
  return kept;
}

}  // namespace

ExplorerFileWatch::ExplorerFileWatch(QObject* parent) : QObject(parent), flush_(new QTimer(this)) {
  flush_->setSingleShot(true);
  flush_->setInterval(quietMs);
  connect(flush_, &QTimer::timeout, this, &ExplorerFileWatch::deliver);
}

ExplorerFileWatch::~ExplorerFileWatch() { delete watcher_; }

bool ExplorerFileWatch::skipsDirectoryName(const QString& name) { return WorktreeWatchRules::skipsDirectoryName(name); }

bool ExplorerFileWatch::skipsBelowRoot(const QString& relativePath) {
  return WorktreeWatchRules::skipsBelowRoot(relativePath);
}

void ExplorerFileWatch::watch(const QStringList& roots) {
  const QStringList wanted = effectiveRoots(roots);
  if (wanted == roots_) return;
  stop();
  roots_ = wanted;
  if (roots_.isEmpty()) return;
  watcher_ = new RecursiveWatcher(WorktreeWatchRules::watchOptions(maxDirectories, batchLatencyMs));
  if (watcher_->descriptor() < 0) {
    // No descriptor: the roots stay remembered, so the same set does not retry.
    delete watcher_;
    watcher_ = nullptr;
    return;
  }
  watcher_->onBatch = [this](const QStringList& paths) {
    QSet<QString> directories;
    for (const QString& path : paths) directories.insert(holdingDirectory(path));
    if (!directories.isEmpty()) enqueue(directories);
  };
  connect(watcher_, &RecursiveWatcher::rootsApplied, this, &ExplorerFileWatch::watchReady);
  watcher_->setRoots(roots_);
}

void ExplorerFileWatch::stop() {
  flush_->stop();
  pending_.clear();
  if (!watcher_) return;
  // Deleting the watcher joins its thread; batches it already posted find no owner.
  delete watcher_;
  watcher_ = nullptr;
  roots_.clear();
}

void ExplorerFileWatch::enqueue(const QSet<QString>& directories) {
  pending_.unite(directories);
  flush_->start();
}

void ExplorerFileWatch::deliver() {
  QSet<QString> taken;
  taken.swap(pending_);
  if (onRefresh) onRefresh(taken);
}

int ExplorerFileWatch::descriptor() const { return watcher_ ? watcher_->descriptor() : -1; }
