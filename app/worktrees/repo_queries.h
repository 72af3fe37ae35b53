// The read-only questions asked of git about a folder. Each blocks while git runs (20 s per
// command, 60 s for du): callers on the main thread go through `GitWorktrees::offload`.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "worktrees/git_values.h"

namespace GitWorktrees {

// Which repository holds `path`, its main checkout, branches and worktrees (four git runs).
RepoProbe probe(const QString& path);
// Uncommitted changes, and commits ahead of and behind `base` (else the upstream); none when git
// cannot read the worktree's status. `listing`, when given, receives the status read itself.
std::optional<GitStatus> status(const QString& worktreePath, const std::optional<QString>& base,
                                GitStatusListing* listing = nullptr);
// Whether `branch` is among the branches merged into `target`; false when git fails.
bool isMerged(const QString& branch, const QString& target, const QString& repo);
// The remote-tracking branches, without the remotes' HEAD entries.
QStringList remoteBranches(const QString& repo);
// The size of a folder in bytes, from `du -sk`; none when du fails.
std::optional<std::int64_t> diskUsage(const QString& path);
// The folder holding a common git directory named ".git"; none for any other name.
std::optional<QString> mainRootFromCommonDir(const QString& commonDir);
// The main root of the linked worktree at `folder`, read from its ".git" file without git.
std::optional<QString> mainRootFromGitFile(const QString& folder);
// Whether a name may become a branch (git's ref-name rules, checked without git).
bool validateBranchName(const QString& name);
// A reference given by a caller that git would take as an option.
bool looksLikeOption(const QString& reference);

}  // namespace GitWorktrees
