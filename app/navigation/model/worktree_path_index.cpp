#include "navigation/model/worktree_path_index.h"

#include "kit/paths.h"

void WorktreePathIndex::rebuild(const QList<RepoGroup>& repos) {
  ++rebuilds_;
  resolved_.clear();
  entries_.clear();
  for (const RepoGroup& group : repos)
    for (const QList<RepoGroup::Row>& rows : {group.minhas(), group.deFerramentas()})
      for (const RepoGroup::Row& row : rows) {
        const QString path = canonical(row.tree.path);
        if (!entries_.contains(path)) entries_.insert(path, Bundle{row, group.mainRoot});
      }
}

const QString& WorktreePathIndex::canonical(const QString& path) {
  auto found = resolved_.constFind(path);
  if (found == resolved_.constEnd()) {
    ++resolves_;
    found = resolved_.insert(path, Paths::canonical(path));
  }
  return *found;
}

QString WorktreePathIndex::worktreeKey(const QString& projectId, const QString& path) {
  return projectId + QLatin1Char('|') + canonical(path);
}

std::optional<QString> WorktreePathIndex::worktreeKey(const NavigatorRow& row) {
  if (!row.projectId || !row.worktreePath) return std::nullopt;
  return worktreeKey(*row.projectId, *row.worktreePath);
}

std::optional<WorktreePathIndex::Bundle> WorktreePathIndex::bundle(const NavigatorRow& row,
                                                                   const std::optional<AppWorkspace>& active) {
  if (!row.projectId || !row.worktreePath || !active) return std::nullopt;
  const bool listed = std::any_of(active->projects.cbegin(), active->projects.cend(),
                                  [&row](const WorkspaceProject& project) { return project.id == *row.projectId; });
  if (!listed) return std::nullopt;
  const auto found = entries_.constFind(canonical(*row.worktreePath));
  if (found == entries_.constEnd()) return std::nullopt;
  return *found;
}

bool WorktreePathIndex::hasRemoveOptions(const NavigatorRow& row, const std::optional<AppWorkspace>& active) {
  const std::optional<Bundle> found = bundle(row, active);
  return found && !found->row.tree.isMain;
}
