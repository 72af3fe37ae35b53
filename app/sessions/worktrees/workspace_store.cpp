#include "sessions/worktrees/workspace_store.h"

WorkspaceStore& WorkspaceStore::shared() {
  static WorkspaceStore* instance = new WorkspaceStore;  // lives as long as the process
  return *instance;
}

void WorkspaceStore::ensureProjects(const QStringList&) {}

void WorkspaceStore::alignNavigatorAfterRestore(const QList<QPair<QUuid, QString>>&) {}

void WorkspaceStore::setWorkspaces(const QList<AppWorkspace>& workspaces) {
  if (workspaces == workspaces_) return;
  workspaces_ = workspaces;
  Q_EMIT workspacesChanged();
}
