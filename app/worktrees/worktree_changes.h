// The only operations that change a repository's worktrees and branches. Each runs on the
// repository's write queue (never two changes of one repository at once) and answers on the
// main thread, unless `context` is gone by then.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "worktrees/git_failure.h"
#include "worktrees/worktree_intent.h"

namespace GitWorktrees {

using MaterializeResult = std::variant<MaterializedWorktree, GitFailure>;
using ChangeResult = std::optional<GitFailure>;  // none: success

// Makes the intent's worktree exist: reuses a checkout of an existing branch, else adds a
// worktree at <parent of main root>/<main root's name>-worktrees/<branch with "/" as "-">.
void materialize(const WorktreeIntent& intent, QObject* context, std::function<void(MaterializeResult)> done);
// `worktree remove [--force] path`, in the repository whose main root is `mainRoot`.
void remove(const QString& path, const QString& mainRoot, bool force, QObject* context,
            std::function<void(ChangeResult)> done);
// The safe `branch -d`, which git refuses for a branch that is not merged.
void deleteBranch(const QString& name, const QString& mainRoot, QObject* context,
                  std::function<void(ChangeResult)> done);

// Where a new worktree of `branch` goes for the repository whose main checkout is `mainRoot`.
QString worktreeDestination(const QString& mainRoot, const QString& branch);
// Something is at the path, a dangling symbolic link included.
bool pathOccupied(const QString& path);
// The folder that holds the worktrees the app makes for `mainRoot`.
QString worktreeContainer(const QString& mainRoot);

}  // namespace GitWorktrees
