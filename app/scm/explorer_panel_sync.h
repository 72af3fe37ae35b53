// Keeps the right panel's file data current while the panel is on screen: points the file watch
// at the expanded worktrees of the explorer's project (plus, for a linked worktree whose main
// worktree is not open, the git folder that holds its index), drops the listings of the folders
// a delivery names and re-reads those worktrees' status, re-reads every worktree of the active
// workspace after each worktree-store load, the selected worktree when the selection moves and a
// worktree whose section opens. A project that is a plain folder has its listings kept current but
// its status never read: git would only answer that it is no repository. The worktrees a delivery
// re-reads, and every worktree whose status comes back changed, are measured again in the worktree
// store, so the navigator's rows follow the same changes.
// The workspace store signals only coarsely, so a snapshot of the fields that matter is compared
// once per event-loop turn and only the fields that changed are acted on. Off screen it stops
// the watch and reacts to nothing; coming back on screen it drops every listing and re-reads
// every expanded worktree, since changes made meanwhile were not seen. Main thread only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <optional>

#include "worktrees/right_panel_route.h"

class ExplorerFileWatch;
class FileTreeStore;
class WorkspaceStore;
class WorktreeStore;

class ExplorerPanelSync : public QObject {
  Q_OBJECT
 public:
  ExplorerPanelSync(WorkspaceStore* workspace, WorktreeStore* worktrees, FileTreeStore* store,
                    ExplorerFileWatch* watch, QObject* parent = nullptr);

  void setOnScreen(bool onScreen);
  bool onScreen() const { return onScreen_; }

  // Points the watch at the explorer project's expanded worktrees (stopped without one).
  void syncWatch();
  // After a worktree-store load: every listing dropped, every worktree of every project of the
  // active workspace re-read, then the watch re-pointed.
  void refreshExplorerGitStatus();
  // The roots `syncWatch` gives the watch: the expanded worktrees, then the git folders of
  // linked worktrees whose main worktree is not among them.
  QStringList watchRoots() const;
  // The expanded worktrees of the explorer project, as stored.
  QStringList expandedRoots() const;

 private:
  struct Snapshot {
    QStringList expandedWorktreeKeys;
    std::optional<QString> explorerProjectId;
    std::optional<QString> selectedProjectId;
    std::optional<QString> selectedWorktreePath;
    RightPanelRoute route = RightPanelRoute::explorer;
    bool showDotfiles = false;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot take() const;
  void scheduleCompare();
  void compare();
  void worktreesProgressed();
  void refreshExpanded();
  // A status the explorer read anew is measured again in the worktree store (but not while a
  // listing's own measure runs), so that the navigator's row of the worktree shows the change.
  void followInWorktreeRows(const QString& worktreeKey);
  // Starts a status read of the worktree, unless it is a plain folder's.
  void readStatus(const QString& worktree);

  WorkspaceStore* workspace_;
  WorktreeStore* worktrees_;
  FileTreeStore* store_;
  ExplorerFileWatch* watch_;
  Snapshot last_;
  std::optional<QDateTime> checkedAt_;
  bool onScreen_ = false;
  bool compareQueued_ = false;
};
