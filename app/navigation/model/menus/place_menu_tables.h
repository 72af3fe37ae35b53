// The entries of a project header's menu and of a worktree row's menu, in order, from what is
// known when the menu opens, and the merge command a worktree's entry copies. A folder-only
// project offers only its vaults, a divider and its removal; the vaults submenu lists only the
// vaults that are not global and is left out when there are none; a detached worktree has no merge
// entry and the main worktree no removal entries. Pure; any thread.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "navigation/model/menus/navigator_menu_entry.h"

struct ProjectMenuFacts {
  struct Vault {
    QString id;
    QString name;
    bool on = false;
  };
  bool folderOnly = false;
  bool hasManualOrder = false;
  bool pinned = false;
  QList<Vault> vaults;  // the vaults that are not global, in the store's order
};

struct ProjectMenuActions {
  std::function<void()> newWorktree;
  std::function<void()> resetOrder;
  std::function<void()> togglePin;
  std::function<void()> commitSettings;
  std::function<void()> hookSettings;
  std::function<void(const QString& vaultId, bool on)> toggleVault;
  std::function<void()> remove;
};

struct WorktreeMenuFacts {
  QString path;
  bool canBranchFromHere = false;  // its project is in the active workspace and is a repository
  bool hasAlias = false;
  std::optional<QString> branch;  // none or empty: detached
  bool removable = false;         // known to the worktree store and not the main worktree
  bool offersTendrel = true;
};

struct WorktreeMenuActions {
  std::function<void()> newAgent;
  std::function<void()> newShell;
  std::function<void()> newTendrel;
  std::function<void()> newWorktreeFromHere;
  std::function<void()> rename;
  std::function<void()> clearAlias;
  std::function<void()> reveal;
  std::function<void()> copyPath;
  std::function<void()> copyMergeCommand;
  std::function<void(bool withBranch)> remove;
};

namespace PlaceMenuTables {
QList<NavigatorMenuEntry> projectEntries(const ProjectMenuFacts& facts, const ProjectMenuActions& actions);
QList<NavigatorMenuEntry> worktreeEntries(const WorktreeMenuFacts& facts, const WorktreeMenuActions& actions);
// "git merge " and the branch as one single-quoted shell word, so that a pasted command never
// runs what the branch name spells ($(…), backquotes, ;).
QString mergeCommand(const QString& branch);
}  // namespace PlaceMenuTables
