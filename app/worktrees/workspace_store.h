// The user's workspaces, each a named list of projects with the navigator's state, kept in
// ~/.ambrel/workspaces.json and rewritten whole after every change. Made on first use: it loads the
// file, or builds the first workspace from the cockpit's saved cards (their folders read through
// `setLegacyFolders`). A change that alters the active workspace tells `workspacesChanged` once,
// with the parts it altered, after the file's lock is let go; one that alters nothing tells and
// writes nothing. The file is written at once, unless `writeBehind` was called: then the
// navigator's state (selection, focus, expanded rows, panel) is written a moment later, all such
// changes at once, and whatever is unwritten is written at quit and at destruction; a file another
// writer replaced meanwhile is taken in and the unwritten changes applied again over it, so neither
// side's change is lost. Paths are stored and compared in their normalised form (symbolic links
// resolved). Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

#include "kit/file_stamp.h"
#include "worktrees/app_workspace.h"
#include "worktrees/workspace_change.h"
#include "worktrees/git_values.h"
#include "worktrees/workspace_file.h"
#include "worktrees/right_panel_route.h"

class QTimer;

class WorkspaceStore : public QObject {
  Q_OBJECT
 public:
  // A file that replaces the usual location while set (tests, tools).
  static void setFileOverride(const std::optional<QString>& path);
  static std::optional<QString> fileOverride();
  // The override; else a scratch file under a test host; else ~/.ambrel/workspaces.json (the
  // state folder is created).
  static QString file();
  // The working folders of the cards the cockpit saved, in card order, from which the first-run
  // migration builds the first workspace's projects. Installed by shell/app_hooks.cpp before the
  // store is first used; unset, the migration starts from no folder.
  static void setLegacyFolders(std::function<QStringList()> reader);

  // A store over `file()` as it is at each write, loaded at once.
  explicit WorkspaceStore(QObject* parent = nullptr);
  // A store over a given file, loaded at once.
  explicit WorkspaceStore(const QString& file, QObject* parent = nullptr);
  ~WorkspaceStore() override;
  // From now on, a file that a tool or another instance rewrote is taken in at once (the
  // composition root's store does this).
  void followOtherWriters();
  // From now on, changes of the navigator's state are written `kWriteBehindMs` after the first of
  // them, together, rather than each at once (the composition root's store does this, so that a
  // click's two or three changes cost one write, after the click).
  void writeBehind();
  static constexpr int kWriteBehindMs = 200;
  // Writes the changes not written yet, now; nothing when all are written.
  void flush();
  bool hasUnwritten() const { return !unwritten_.empty(); }

  // --- the model ---
  const QList<AppWorkspace>& workspaces() const { return workspaces_; }
  const std::optional<QString>& activeId() const { return activeId_; }
  // Assignments notify only on a change and never write the file.
  void setWorkspaces(const QList<AppWorkspace>& workspaces);
  void setActiveId(const std::optional<QString>& id);
  // The workspace named by `activeId`, else the first, else none.
  std::optional<AppWorkspace> active() const;
  // Writes the whole state; only the first-run migration marks the file as migrated.
  void persist(bool migrated = false);

  // The focused cockpit card of the active workspace.
  void focusSession(const std::optional<QUuid>& id);
  // Selects a worktree just made and the session opened in it.
  void activateNewWorktree(const QString& path, const QString& projectId, const QUuid& sessionId);
  // The first project of the active workspace whose root is the folder or one of its parents.
  std::optional<WorkspaceProject> projectContaining(const QString& cwd) const;
  // Whether `path` is the folder of a project of the active workspace that is a plain folder, not a
  // repository: git has nothing to say of it (links resolved).
  bool isPlainFolderProject(const QString& path) const;

  // --- workspaces and projects ---
  AppWorkspace createWorkspace(const QString& name);
  QString suggestWorkspaceName() const;
  void renameWorkspace(const QString& id, const QString& name);
  void removeWorkspace(const QString& id);
  void switchToWorkspace(const QString& id);
  // Probes the folder with git (blocking) and adds its repository's main checkout, or the folder
  // itself when it is no repository; an existing project with that root comes back unchanged.
  std::optional<WorkspaceProject> addProject(const QString& repoRoot, const std::optional<QString>& name = std::nullopt);
  void removeProject(const QString& id);
  bool moveProject(const QString& id, const QString& target, bool after);
  void pinRepoRoot(const QString& root);
  void unpinRepoRoot(const QString& root);
  void setVaultIds(const QStringList& vaultIds, const QString& projectId);
  // Folder-only projects whose roots git has since found to be repositories become repositories.
  void reconcileFolderOnly(const QStringList& repoRoots);
  // Makes every existing folder a project of the active workspace and pins its root.
  void ensureProjects(const QStringList& forSessionCwds);
  // The same without blocking: the folders are probed with git on the pool, and the projects are
  // added and pinned when the answers land. `whenUntouched` then runs, unless a project or worktree
  // was selected (even as it already was) or another workspace made active meanwhile (a selection
  // made since then is not overridden by the late answers; a card focused since then is no
  // selection).
  void ensureProjectsLater(const QStringList& forSessionCwds, std::function<void()> whenUntouched);
  // For a card that opens: the repository holding the folder becomes a project when git answers
  // (a folder that is no repository is left out), without waiting for a relaunch. It is not
  // pinned: a pin is the user's choice from the project's menu.
  void ensureRepositoryLater(const QString& forSessionCwd);
  // The roots the worktree store should scan: project roots and pins that exist, in no set order.
  QStringList discoverySeeds() const;

  // --- navigator and panel state of the active workspace ---
  bool isWorktreeExpanded(const QString& projectId, const QString& path) const;
  QStringList expandedWorktreePaths(const QString& projectId) const;
  bool isDirectoryExpanded(const QString& path) const;
  bool areNavigatorSessionsCollapsed(const QString& projectId, const QString& worktreePath) const;
  std::optional<QString> worktreeAlias(const QString& projectId, const QString& path) const;
  std::optional<QStringList> navigatorWorktreeOrder(const QString& projectId) const;
  RightPanelRoute rightPanelRoute() const;
  std::optional<QString> explorerProjectId(const std::optional<QString>& fallback) const;

  void selectProject(const std::optional<QString>& id);
  void selectWorktree(const std::optional<QString>& path, const std::optional<QString>& projectId);
  // The user chose what the workbench shows without selecting anything (the all-cards page): it
  // counts as a selection asked for, so late git answers leave the selection as it is.
  void keepSelection();
  void toggleProjectCollapsed(const QString& projectId);
  void toggleWorktreeExpanded(const QString& projectId, const QString& path);
  void toggleNavigatorSessionsCollapsed(const QString& projectId, const QString& worktreePath);
  void toggleMergedSectionExpanded(const QString& projectId);
  void toggleDirectoryExpanded(const QString& path);
  // Kept on one line (TextLines::oneLineName); none or blank removes the alias.
  void setWorktreeAlias(const std::optional<QString>& alias, const QString& projectId, const QString& path);
  void setNavigatorWorktreeOrder(const QStringList& paths, const QString& projectId);
  void clearNavigatorWorktreeOrder(const QString& projectId);
  void setRightPanelRoute(RightPanelRoute route);
  void setExplorerProject(const std::optional<QString>& id);
  void setShowDotfiles(bool show);
  // After the cockpit restored its cards (card id, working folder), in card order: keeps or
  // points the selection at a restored card.
  void alignNavigatorAfterRestore(const QList<QPair<QUuid, QString>>& sessions);

  // "<project id>|<normalised path>".
  static QString worktreeKey(const QString& projectId, const QString& path);

 Q_SIGNALS:
  // The parts the change altered; a file taken in from another writer tells every part.
  void workspacesChanged(WorkspaceChange::Parts parts = WorkspaceChange::everything);
  void activeIdChanged();

 private:
  // `forCard`: the folder of a card opening now, whose repository is added unpinned and only
  // when it is one; otherwise the folders of restored cards, added and pinned as they are.
  void probeThenAdd(const QStringList& forSessionCwds, bool forCard, std::function<void()> whenUntouched);
  QString storeFile() const;
  void load();
  // The file's content when it holds workspaces. A file that cannot be read or decoded is set
  // aside first and the user told once; when it cannot be set aside, nothing is written this run.
  std::optional<WorkspaceFile::Payload> readStored(const QString& path);
  void adoptStored(const WorkspaceFile::Payload& payload);
  // One change, under the file's lock: a file another writer replaced since it was last read or
  // written here is loaded first, so `apply` works on the newest state and no writer's change is
  // lost. The state is written when `apply` returns true.
  void change(const std::function<bool()>& apply);
  // Takes in the file when another writer replaced it since it was last read or written here.
  void reloadIfReplaced(const QString& path);
  void migrateFromLegacy();
  static AppWorkspace pruneProjects(AppWorkspace workspace);
  std::optional<qsizetype> indexOfActive() const;
  using ActiveChange = std::function<void(AppWorkspace&)>;
  // Written at once. `change` may refer to the caller's locals.
  void mutateActive(const ActiveChange& change);
  // Written behind when `writeBehind` is on, else at once. `change` holds its values by copy: it
  // may run again over a file another writer replaced before it was written.
  void updateActive(ActiveChange change);
  // Applies the change to the active workspace of `workspaces`; the parts it altered.
  static WorkspaceChange::Parts applyToActive(QList<AppWorkspace>& workspaces, const std::optional<QString>& activeId,
                                              const ActiveChange& change);
  void alignSelection(const QString& cwd, const QUuid& sessionId);
  // `addProject` once `folder` (canonical, an existing folder) is probed.
  std::optional<WorkspaceProject> addProbed(const QString& folder, const RepoProbe& probe,
                                            const std::optional<QString>& name);

  std::optional<QString> file_;  // fixed at construction; else `file()` at each write
  QList<AppWorkspace> workspaces_;
  std::optional<QString> activeId_;
  bool writable_ = true;  // false when an unreadable file could not be set aside
  FileStamp stamp_;       // of the file as last read or written here
  QTimer* writeTimer_ = nullptr;          // set while writing behind
  std::vector<ActiveChange> unwritten_;   // applied here since the last write, in order
  // Every selection of a project or worktree asked for, also one that altered nothing and so told
  // no listener: a late git answer yields to a selection made meanwhile, even one already in place.
  quint64 selectionsAsked_ = 0;
};
