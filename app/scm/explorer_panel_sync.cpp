#include "scm/explorer_panel_sync.h"

#include <QMetaObject>
#include <QPointer>

#include "kit/paths.h"
#include "navigation/model/navigator_row_builder.h"
#include "scm/file_tree_store.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

ExplorerPanelSync::ExplorerPanelSync(WorkspaceStore* workspace, WorktreeStore* worktrees, FileTreeStore* store,
                                     QObject* parent)
    : QObject(parent), workspace_(workspace), worktrees_(worktrees), store_(store) {
  connect(workspace_, &WorkspaceStore::workspacesChanged, this, &ExplorerPanelSync::scheduleCompare);
  connect(workspace_, &WorkspaceStore::activeIdChanged, this, &ExplorerPanelSync::scheduleCompare);
  connect(worktrees_, &WorktreeStore::progressChanged, this, &ExplorerPanelSync::worktreesProgressed);
  connect(worktrees_, &WorktreeStore::diskChanged, this, &ExplorerPanelSync::followDisk);
  // A listed worktree's status is the worktree store's measure, read once for its row and its files.
  connect(worktrees_, &WorktreeStore::statusListed, store_, &FileTreeStore::takeStatus);
  store_->readElsewhere = [worktrees = QPointer<WorktreeStore>(worktrees_)](const QString& worktree) {
    return worktrees && worktrees->remeasure(worktree);
  };
  checkedAt_ = worktrees_->checkedAt();
  last_ = take();
  worktrees_->setFollowedFolders(last_.plainFolders);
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
  snapshot.plainFolders = plainFolders();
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
  worktrees_->setFollowedFolders(now.plainFolders);
  if (!onScreen_) return;
  if (now.selectedWorktreePath != before.selectedWorktreePath && now.selectedWorktreePath)
    readStatus(*now.selectedWorktreePath);
  // A section that just opened shows its worktree's status fresh.
  for (const QString& key : now.expandedWorktreeKeys) {
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    if (bar > 0 && !before.expandedWorktreeKeys.contains(key)) readStatus(key.mid(bar + 1));
  }
}

void ExplorerPanelSync::worktreesProgressed() {
  const std::optional<QDateTime> checked = worktrees_->checkedAt();
  if (checked == checkedAt_) return;
  checkedAt_ = checked;
  if (onScreen_) refreshExplorerGitStatus();
}

void ExplorerPanelSync::setOnScreen(bool onScreen) {
  if (onScreen == onScreen_) return;
  onScreen_ = onScreen;
  last_ = take();
  if (!onScreen_) return;
  store_->invalidateAll();
  refreshExpanded();
}

void ExplorerPanelSync::refreshExpanded() {
  const std::optional<AppWorkspace> active = workspace_->active();
  if (!active) return;
  for (const WorkspaceProject& project : active->projects)
    for (const QString& path : workspace_->expandedWorktreePaths(project.id)) readStatus(path);
}

QStringList ExplorerPanelSync::plainFolders() const {
  QStringList folders;
  const std::optional<AppWorkspace> active = workspace_->active();
  if (!active) return folders;
  for (const WorkspaceProject& project : active->projects)
    if (project.isFolderOnly && !folders.contains(Paths::canonical(project.repoRoot)))
      folders.append(Paths::canonical(project.repoRoot));
  return folders;
}

// The worktrees the change touched are the worktree store's to measure: their status comes in
// through `statusListed`.
void ExplorerPanelSync::followDisk(const QStringList&, const QSet<QString>& directories) {
  if (!onScreen_) return;
  for (const QString& directory : directories) store_->invalidate(Paths::canonical(directory));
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
  // The load measures every worktree it listed and hands in their status: only those it did not
  // list are read here.
  const QList<RepoGroup> repos = worktrees_->repos();
  for (const WorkspaceProject& project : active->projects)
    for (const NavigatorWorktreeNode& node : NavigatorRowBuilder::worktrees(project, repos))
      if (!node.isFolder && !worktrees_->lists(node.path)) store_->refreshGitStatus(node.path);
}
