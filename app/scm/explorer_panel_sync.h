// Keeps the right panel's file data current while the panel is on screen, from the one watch of
// the disk that the worktree store passes on (`WorktreeStore::diskChanged`): drops the listings
// of the folders a change names. The status of a worktree the worktree store lists is the one
// its measure reads (`WorktreeStore::statusListed`, handed to the file store, open section or
// closed), and every status the file store asks for such a worktree is such a measure, so one
// `git status` serves the navigator's row, Source Control and the section header, which so never
// disagree. It also has the selected worktree read when the selection moves and a worktree whose
// section opens, the worktrees the worktree store did not list after each of its loads (the load
// measures the others), and hands the store the active workspace's plain-folder projects, which
// the same watch follows. A project that is a plain folder has its listings kept current but its
// status never read: git would only answer that it is no repository. The workspace store signals
// only coarsely, so a snapshot of the fields that matter is compared once per event-loop turn and
// only the fields that changed are acted on. Off screen it reacts to no change on disk; coming
// back on screen it drops every listing and re-reads every expanded worktree, since changes made
// meanwhile were not seen. Main thread only.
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
  // active workspace that the load did not list re-read (the load measures those it listed).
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
  // What the one watch saw, as the worktree store passes it on: the listings it names dropped.
  void followDisk(const QStringList& worktrees, const QSet<QString>& directories);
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
