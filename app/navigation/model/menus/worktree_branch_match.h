// The branch of the worktree rooted exactly at a folder: the first worktree of the repository
// whose path, links resolved, equals the folder resolved the same way (Paths::canonical on both
// sides, so a folder reached through a symbolic link matches). A folder below a worktree's root
// does not match; a detached match has no branch. Also whether a project's root is pinned, by the
// same rule. Pure apart from resolving links; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "worktrees/git_values.h"

namespace WorktreeBranchMatch {
std::optional<QString> branchRootedAt(const GitRepo& repo, const QString& folder);
bool isPinned(const QStringList& pinnedRoots, const QString& repoRoot);
}  // namespace WorktreeBranchMatch
