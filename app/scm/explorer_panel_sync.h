// Keeps the right panel's file data current while the panel is on screen, from the one watch of
// the disk that the worktree store passes on (`WorktreeStore::diskChanged`): drops the listings
// of the folders a change names and re-reads the status of the worktrees it touches, whether
// their explorer section is open or closed, so Source Control and every section header follow
// the disk as the navigator's rows do. It also re-reads every worktree of the active workspace
// after each worktree-store load, the selected worktree when the selection moves and a worktree
// whose section opens, and hands the store the active workspace's plain-folder projects, which
// the same watch follows. A project that is a plain folder has its listings kept current but its
// status never read: git would only answer that it is no repository. Every worktree whose status
// comes back changed is measured again in the worktree store, so the rows follow what the panel
// reads. The workspace store signals only coarsely, so a snapshot of the fields that matter is
// compared once per event-loop turn and only the fields that changed are acted on. Off screen it
// reacts to nothing; coming back on screen it drops every listing and re-reads every expanded
// worktree, since changes made meanwhile were not seen. Main thread only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

#include "worktrees/right_panel_route.h"

class FileTreeStore;
class WorkspaceStore;
class WorktreeStore;

class ExplorerPanelSync : public QObject {
  Q_OBJECT
 public:
  ExplorerPanelSync(WorkspaceStore* workspace, WorktreeStore* worktrees, FileTreeStore* store, QObject* parent = nullptr);

  void setOnScreen(bool onScreen);
  bool onScreen() const { return onScreen_; }

  // After a worktree-store load: every listing dropped, every worktree of every project of the
  // active workspace re-read.
  void refreshExplorerGitStatus();
  // The plain-folder projects of the active workspace, which the watch follows beside the
  // worktrees.
  QStringList plainFolders() const;

 private:
  struct Snapshot {
    QStringList expandedWorktreeKeys;
    std::optional<QString> explorerProjectId;
    std::optional<QString> selectedProjectId;
    std::optional<QString> selectedWorktreePath;
    QStringList plainFolders;
    RightPanelRoute route = RightPanelRoute::explorer;
    bool showDotfiles = false;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot take() const;
  void scheduleCompare();
  void compare();
  void worktreesProgressed();
  void refreshExpanded();
  // What the one watch saw, as the worktree store passes it on.
  void followDisk(const QStringList& worktrees, const QSet<QString>& directories);
  // A status the explorer read anew is measured again in the worktree store (but not while a
  // listing's own measure runs), so that the navigator's row of the worktree shows the change.
  void followInWorktreeRows(const QString& worktreeKey);
  // Starts a status read of the worktree, unless it is a plain folder's.
  void readStatus(const QString& worktree);

  WorkspaceStore* workspace_;
  WorktreeStore* worktrees_;
  FileTreeStore* store_;
  Snapshot last_;
  std::optional<QDateTime> checkedAt_;
  bool onScreen_ = false;
  bool compareQueued_ = false;
};
