#include "scm/explorer_panel_sync.h"

#include <QFile>
#include <QMetaObject>

#include "kit/paths.h"
#include "navigation/model/navigator_row_builder.h"
#include "scm/explorer_file_watch.h"
#include "scm/file_tree_store.h"
#include "worktrees/repo_queries.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

// The folder a linked worktree's ".git" file names (`<main>/.git/worktrees/<name>`).
std::optional<QString> linkedGitFolder(const QString& worktree) {
  if (!GitWorktrees::mainRootFromGitFile(worktree)) return std::nullopt;
  QFile file(worktree + QStringLiteral("/.git"));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QString text = QString::fromUtf8(file.read(4096));
  const qsizetype tag = text.indexOf(QLatin1String("gitdir:"));
  if (tag < 0) return std::nullopt;
  QString value = text.mid(tag + 7).section(QLatin1Char('\n'), 0, 0).trimmed();
  if (!value.startsWith(QLatin1Char('/'))) value = worktree + QLatin1Char('/') + value;
  return Paths::canonical(value);
}

}  // namespace

ExplorerPanelSync::ExplorerPanelSync(WorkspaceStore* workspace, WorktreeStore* worktrees, FileTreeStore* store,
                                     ExplorerFileWatch* watch, QObject* parent)
    : QObject(parent), workspace_(workspace), worktrees_(worktrees), store_(store), watch_(watch) {
  connect(workspace_, &WorkspaceStore::workspacesChanged, this, &ExplorerPanelSync::scheduleCompare);
  connect(workspace_, &WorkspaceStore::activeIdChanged, this, &ExplorerPanelSync::scheduleCompare);
  if (worktrees_) {
    connect(worktrees_, &WorktreeStore::progressChanged, this, &ExplorerPanelSync::worktreesProgressed);
    connect(store_, &FileTreeStore::gitStatusChanged, this, &ExplorerPanelSync::followInWorktreeRows);
    checkedAt_ = worktrees_->checkedAt();
  }
  last_ = take();
}

ExplorerPanelSync::Snapshot ExplorerPanelSync::take() const {
  Snapshot snapshot;
  const std::optional<AppWorkspace> active = workspace_->active();
  snapshot.route = workspace_->rightPanelRoute();
  if (!active) return snapshot;
  snapshot.expandedWorktreeKeys = active->expandedWorktreeKeys.value_or(QStringList{});
  snapshot.explorerProjectId = active->explorerProjectId;
  snapshot.selectedProjectId = active->selectedProjectId;
  snapshot.selectedWorktreePath = active->selectedWorktreePath;
  snapshot.showDotfiles = active->showDotfiles.value_or(false);
  return snapshot;
}

void ExplorerPanelSync::scheduleCompare() {
  if (compareQueued_) return;
  compareQueued_ = true;
  QMetaObject::invokeMethod(this, &ExplorerPanelSync::compare, Qt::QueuedConnection);
}

void ExplorerPanelSync::compare() {
  compareQueued_ = false;
  const Snapshot now = take();
  const Snapshot before = last_;
  last_ = now;
  if (!onScreen_) return;
  if (now.selectedWorktreePath != before.selectedWorktreePath && now.selectedWorktreePath)
    readStatus(*now.selectedWorktreePath);
  // A section that just opened shows its worktree's status fresh.
  for (const QString& key : now.expandedWorktreeKeys) {
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    if (bar > 0 && !before.expandedWorktreeKeys.contains(key)) readStatus(key.mid(bar + 1));
  }
  if (now.expandedWorktreeKeys != before.expandedWorktreeKeys || now.explorerProjectId != before.explorerProjectId ||
      now.selectedProjectId != before.selectedProjectId)
    syncWatch();
}

void ExplorerPanelSync::worktreesProgressed() {
  if (!worktrees_) return;
  const std::optional<QDateTime> checked = worktrees_->checkedAt();
  if (checked == checkedAt_) return;
  checkedAt_ = checked;
  if (onScreen_) refreshExplorerGitStatus();
}

void ExplorerPanelSync::setOnScreen(bool onScreen) {
  if (onScreen == onScreen_) return;
  onScreen_ = onScreen;
  last_ = take();
  if (!onScreen_) {
    watch_->stop();
    return;
  }
  store_->invalidateAll();
  refreshExpanded();
  syncWatch();
}

void ExplorerPanelSync::refreshExpanded() {
  const std::optional<AppWorkspace> active = workspace_->active();
  if (!active) return;
  for (const WorkspaceProject& project : active->projects)
    for (const QString& path : workspace_->expandedWorktreePaths(project.id)) readStatus(path);
}

QStringList ExplorerPanelSync::expandedRoots() const {
  const std::optional<AppWorkspace> active = workspace_->active();
  if (!active) return {};
  const std::optional<QString> projectId = workspace_->explorerProjectId(active->selectedProjectId);
  if (!projectId) return {};
  return workspace_->expandedWorktreePaths(*projectId);
}

QStringList ExplorerPanelSync::watchRoots() const {
  QStringList roots = expandedRoots();
  const QStringList expanded = roots;
  for (const QString& root : expanded) {
    const std::optional<QString> main = GitWorktrees::mainRootFromGitFile(root);
    if (!main) continue;
    bool mainOpen = false;
    for (const QString& other : expanded) mainOpen = mainOpen || Paths::canonical(other) == *main;
    if (mainOpen) continue;
    if (const std::optional<QString> gitFolder = linkedGitFolder(root)) roots.append(*gitFolder);
  }
  return roots;
}

void ExplorerPanelSync::syncWatch() {
  const QStringList expanded = expandedRoots();
  if (expanded.isEmpty()) {
    watch_->stop();
    return;
  }
  FileTreeStore* store = store_;
  watch_->onRefresh = [this, store, expanded](const QSet<QString>& directories) {
    for (const QString& directory : directories) store->invalidate(Paths::canonical(directory));
    for (const QString& root : expanded) {
      readStatus(root);
      // Measured at the same moment as the explorer's read: a row measured earlier for another
      // reason must not keep a state the explorer's read then finds unchanged.
      if (worktrees_ && !workspace_->isPlainFolderProject(root)) worktrees_->remeasure(root);
    }
  };
  watch_->watch(watchRoots());
}

void ExplorerPanelSync::followInWorktreeRows(const QString& worktreeKey) {
  // While a listing's own measure runs, its answer is the fresh one.
  for (const RepoGroup& group : worktrees_->repos())
    if (worktrees_->measuring().contains(group.identity)) return;
  worktrees_->remeasure(worktreeKey);
}

void ExplorerPanelSync::readStatus(const QString& worktree) {
  // A plain folder's listing is kept current, but git is not asked about it: it would only answer
  // that the folder is no repository.
  if (!workspace_->isPlainFolderProject(worktree)) store_->refreshGitStatus(worktree);
}

void ExplorerPanelSync::refreshExplorerGitStatus() {
  const std::optional<AppWorkspace> active = workspace_->active();
  if (!active) return;
  store_->invalidateAll();
  const QList<RepoGroup> repos = worktrees_ ? worktrees_->repos() : QList<RepoGroup>{};
  for (const WorkspaceProject& project : active->projects)
    for (const NavigatorWorktreeNode& node : NavigatorRowBuilder::worktrees(project, repos))
      if (!node.isFolder) store_->refreshGitStatus(node.path);
  syncWatch();
}
