// The real workspace store pointed at one worktree, as the navigator leaves it.
#pragma once

#include <QString>
#include <QUuid>
#include <optional>

#include "worktrees/workspace_store.h"

namespace scmtest {

inline void showWorktree(WorkspaceStore& workspaces, const std::optional<QString>& path,
                         const std::optional<QUuid>& focused = std::nullopt) {
  AppWorkspace workspace;
  workspace.id = QStringLiteral("W");
  workspace.name = QStringLiteral("Work");
  workspace.selectedWorktreePath = path;
  workspace.focusedSessionId = focused;
  workspaces.setWorkspaces({workspace});
  workspaces.setActiveId(workspace.id);
}

}  // namespace scmtest
