// The git commands that change a worktree's index or history: stage, unstage, discard and commit.
// Each blocks while git runs (call them from `GitWorktrees::offload`). Commands that take paths
// run with "--literal-pathspecs", so a file named "*" names only itself.
#pragma once

#include <QString>
#include <QStringList>

#include "worktrees/git_tool_runner.h"

namespace GitWorktrees {

// "add" of every path in one run; no paths runs nothing and succeeds.
Output stageAll(const QStringList& paths, const QString& worktreePath);
// Takes the paths' staged content back out of the index in one run. Before the first commit,
// when there is no HEAD to restore from, the paths are removed from the index instead.
Output unstage(const QStringList& paths, const QString& worktreePath);
// Restores each path's work-tree content from the index, one run per path in order; the first
// failing run ends it and is its result.
Output discard(const QStringList& paths, const QString& worktreePath);
// Commits the index with `message` as one argument. The repository's own hooks run inside the
// run, so it has the long deadline.
Output commit(const QString& message, const QString& worktreePath);

}  // namespace GitWorktrees
