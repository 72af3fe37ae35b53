#include "navigation/model/menus/worktree_branch_match.h"

#include "kit/paths.h"

std::optional<QString> WorktreeBranchMatch::branchRootedAt(const GitRepo& repo, const QString& folder) {
  const QString wanted = Paths::canonical(folder);
  for (const GitWorktree& tree : repo.worktrees)
    if (Paths::canonical(tree.path) == wanted) return tree.branch;
  return std::nullopt;
}

bool WorktreeBranchMatch::isPinned(const QStringList& pinnedRoots, const QString& repoRoot) {
  const QString root = Paths::canonical(repoRoot);
  for (const QString& pinned : pinnedRoots)
    if (Paths::canonical(pinned) == root) return true;
  return false;
}
