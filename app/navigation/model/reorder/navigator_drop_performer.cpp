#include "navigation/model/reorder/navigator_drop_performer.h"

#include "navigation/model/navigator_row_builder.h"
#include "navigation/model/reorder/worktree_order_move.h"
#include "worktrees/workspace_store.h"

void NavigatorDropPerformer::perform(const NavigatorDropCall& call) const {
  if (const auto* session = std::get_if<NavigatorReorderSessionCall>(&call)) {
    if (parts_.reorderSession) parts_.reorderSession(session->id, session->target, session->after);
  } else if (const auto* worktree = std::get_if<NavigatorMoveWorktreeCall>(&call)) {
    moveWorktree(worktree->path, worktree->projectId, worktree->target, worktree->edge);
  } else if (const auto* project = std::get_if<NavigatorMoveProjectCall>(&call)) {
    if (parts_.workspace) parts_.workspace->moveProject(project->id, project->target, project->after);
  }
}

void NavigatorDropPerformer::moveWorktree(const QString& path, const QString& projectId, const QString& target,
                                          NavigatorDropEdge edge) const {
  if (!parts_.workspace) return;
  const std::optional<AppWorkspace> active = parts_.workspace->active();
  if (!active) return;
  const auto project = std::find_if(active->projects.begin(), active->projects.end(),
                                    [&projectId](const WorkspaceProject& p) { return p.id == projectId; });
  if (project == active->projects.end()) return;
  const QList<CockpitSession*> sessions = parts_.filteredSessions ? parts_.filteredSessions() : QList<CockpitSession*>();
  const NavigatorRowBuilder::SessionPath cwd = parts_.liveCwd ? parts_.liveCwd : NavigatorRowBuilder::cardFolder;
  const QList<NavigatorWorktreeNode> nodes = NavigatorRowBuilder::sortedWorktrees(
      NavigatorRowBuilder::worktrees(*project, parts_.repos ? parts_.repos() : QList<RepoGroup>(), sessions, cwd),
      parts_.workspace->navigatorWorktreeOrder(projectId));
  const std::optional<QStringList> order =
      WorktreeOrderMove::moved(WorktreeOrderMove::canonicalOrder(nodes), path, target, edge);
  if (order) parts_.workspace->setNavigatorWorktreeOrder(*order, projectId);
}
