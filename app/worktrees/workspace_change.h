// Which parts of the workspaces one change altered, as `WorkspaceStore::workspacesChanged` tells
// it, so that a listener that follows only some fields skips the changes that leave them alone.
// `between` compares two states of one workspace field by field. Plain values; any thread.
#pragma once

#include <QFlags>

#include "worktrees/app_workspace.h"

namespace WorkspaceChange {

enum Part : unsigned {
  list = 1 << 0,       // a workspace added, removed or renamed, or another one made active
  projects = 1 << 1,   // the projects (their roots, names, kinds, vaults) or the pinned roots
  selection = 1 << 2,  // the selected project or worktree
  focus = 1 << 3,      // the focused card
  navigator = 1 << 4,  // collapsed, expanded and ordered rows, worktree aliases
  panel = 1 << 5,      // the right panel's route and the explorer's project, folders and dotfiles
};
Q_DECLARE_FLAGS(Parts, Part)
Q_DECLARE_OPERATORS_FOR_FLAGS(Parts)

inline constexpr Parts everything = Parts(list | projects | selection | focus | navigator | panel);

inline Parts between(const AppWorkspace& before, const AppWorkspace& after) {
  Parts parts;
  if (before.id != after.id || before.name != after.name) parts |= list;
  if (before.projects != after.projects || before.pinnedRepoRoots != after.pinnedRepoRoots) parts |= projects;
  if (before.selectedProjectId != after.selectedProjectId || before.selectedWorktreePath != after.selectedWorktreePath)
    parts |= selection;
  if (before.focusedSessionId != after.focusedSessionId) parts |= focus;
  if (before.collapsedProjectIds != after.collapsedProjectIds || before.expandedWorktreeKeys != after.expandedWorktreeKeys ||
      before.navigatorSessionsCollapsedKeys != after.navigatorSessionsCollapsedKeys ||
      before.navigatorMergedExpandedProjectIds != after.navigatorMergedExpandedProjectIds ||
      before.worktreeAliases != after.worktreeAliases || before.navigatorWorktreeOrder != after.navigatorWorktreeOrder)
    parts |= navigator;
  if (before.rightPanelRoute != after.rightPanelRoute || before.explorerProjectId != after.explorerProjectId ||
      before.expandedDirectoryPaths != after.expandedDirectoryPaths || before.showDotfiles != after.showDotfiles)
    parts |= panel;
  return parts;
}

}  // namespace WorkspaceChange
