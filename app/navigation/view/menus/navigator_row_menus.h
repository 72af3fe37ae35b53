// The context menus of the repositories pane's rows, built anew at each opening from the current
// card, live session, favourites, teams, vaults and workspace: the session menu (fork, clone and
// hand off, rename, favourite, teams, sleep, close), the project menu (new worktree, order, pin,
// repository settings, vaults, removal) and the worktree menu (new sessions, new worktree from
// here, rename, open in, reveal, copy path or merge command, removal). The entries start the
// flows and presentations or change the stores directly. Main thread only.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <functional>

#include "navigation/model/menus/navigator_menu_entry.h"
#include "navigation/model/navigator_row.h"
#include "navigation/view/menus/navigator_menu_context.h"

class CockpitSession;
class NavigatorDialogs;
class NavigatorFlows;
class NavigatorCardCommands;
class WorktreePathIndex;
struct WorkspaceProject;

class NavigatorRowMenus {
 public:
  // What the menus use of the repositories pane's rows: their card commands, the index of
  // worktree paths (the removal entries' store entry) and the start of a worktree's rename.
  struct RowTools {
    NavigatorCardCommands& commands;
    WorktreePathIndex& paths;
    std::function<void(const QString& rowId)> beginRename;
  };

  NavigatorRowMenus(NavigatorMenuContext context, NavigatorFlows& flows, NavigatorDialogs& dialogs, RowTools rows);

  // Runs with a team's id when the session menu moved a session into it (the pane opens it).
  std::function<void(const QString& teamId)> onTeamChosen;
  // Whether the worktree menu offers the supervised launch.
  bool offersTendrel = true;

  // The entries of `row`'s menu; empty for rows that have none.
  QList<NavigatorMenuEntry> entries(const NavigatorRow& row);
  QList<NavigatorMenuEntry> sessionEntries(const NavigatorRow& row);
  QList<NavigatorMenuEntry> projectEntries(const NavigatorRow& row);
  QList<NavigatorMenuEntry> worktreeEntries(const NavigatorRow& row);

  // Worktree entries, for tests.
  void copyPath(const QString& path);
  void copyMergeCommand(const QString& branch);
  void reveal(const QString& path);
  void toggleProjectVault(const WorkspaceProject& project, const QString& vaultId, bool on);

 private:
  std::optional<WorkspaceProject> projectOf(const std::optional<QString>& id) const;
  void moveToTeam(const QUuid& cardId, const QString& sessionId, const QString& teamId);
  void removeFromTeam(const QUuid& cardId, const QString& sessionId);
  void togglePin(const WorkspaceProject& project, bool pinned);

  NavigatorMenuContext context_;
  NavigatorFlows& flows_;
  NavigatorDialogs& dialogs_;
  RowTools rows_;
};
