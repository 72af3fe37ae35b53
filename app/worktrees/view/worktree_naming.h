// The naming rules the worktree sheets share: the proposed branch name of a new worktree and of a
// fork, the check of a typed name, and the folder a name will get. Pure functions over a probed
// repository's local branches; nothing here touches git or the disk beyond resolving links.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "worktrees/git_values.h"

namespace WorktreeNaming {

// `name` without leading and trailing spaces and tabs (line breaks are kept, and rejected later).
QString trimmed(const QString& name);

// The first of stem-2 … stem-99 that no local branch has, stem being `source` (its remote prefix
// cut when `fromRemote`) with "/" as "-"; stem-XXXX from a fresh UUID when all are taken (the bare
// stem is never proposed). Empty without a source.
QString proposedName(const std::optional<QString>& source, bool fromRemote, const QList<GitBranch>& branches);
// The first of stem-fork, stem-fork2 … stem-fork99 that no local branch has; stem-fork-XXXX when
// all are taken.
QString proposedForkName(const QString& baseBranch, const QList<GitBranch>& branches);

// The first problem of a trimmed new-branch name, as the text to show: empty, not a valid branch
// name, or a local branch's name (case-sensitive). None when it may be created.
std::optional<QString> nameProblem(const QString& trimmedName, const QList<GitBranch>& branches);

// Where a worktree of `name` goes for the repository at `mainRoot` (links resolved), with the home
// folder shown as "~". Empty for an empty name.
QString shownDestination(const QString& mainRoot, const QString& name);

// Four upper-case hexadecimal digits of a fresh UUID.
QString randomSuffix();

}  // namespace WorktreeNaming
