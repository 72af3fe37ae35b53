// The read-only git queries of the source-control list and the diff viewers, each one read of
// git_read.h in the worktree (no program of the repository runs), blocking its thread (call
// them from `GitWorktrees::offload`). Commands that take file paths run with
// "--literal-pathspecs", so a file named "*" or "a?b" names only itself.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "scm/three_way_versions.h"
#include "worktrees/git_read.h"

namespace GitWorktrees {

// The size limit of a diff or of a conflict's three texts, in user-perceived characters.
inline constexpr qsizetype kDiffCharacterLimit = 6'000'000;

// "-C", worktree, "--literal-pathspecs", then `arguments`.
QStringList literalPathArguments(const QString& worktreePath, const QStringList& arguments);
// The arguments of a diff read (for readCommand) whose headers the parser can trust whatever
// the user's git config says: quoted names, "a/" and "b/" prefixes, no colour.
QStringList diffArguments(const QStringList& diffOptions, const QStringList& paths);
// "status --porcelain -z", for readCommand.
QStringList statusArguments();

// The branch checked out ("HEAD" when detached); none outside a repository or on failure.
std::optional<QString> currentBranch(const QString& path);
// One file's diff: the index against HEAD when `staged`, else the working tree against the index.
Output fileDiff(const QString& relativePath, bool staged, const QString& worktreePath);
// The path the index holds `relativePath` renamed from (a staged rename, found the way git's
// rename detection finds it over the whole index); none for any other file or when git fails.
std::optional<QString> stagedRenameSource(const QString& relativePath, const QString& worktreePath);
// Paths with unmerged index entries; empty when git fails.
QSet<QString> unmergedPaths(const QString& worktreePath);
bool isUnmerged(const QString& relativePath, const QString& worktreePath);
// Stages 1 to 3 of an unmerged file; none when it is not unmerged or the texts pass the limit.
std::optional<ThreeWayVersions> threeWayVersions(const QString& relativePath, const QString& worktreePath);

}  // namespace GitWorktrees
