// Parsers of git's and du's text answers. No process runs here; paths found in the text are
// resolved through the file system (symbolic links), nothing else is touched.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

#include "worktrees/git_values.h"

namespace GitWorktrees {

// `worktree list --porcelain`: one entry per "worktree " line (blank lines between records are
// not required); a bare entry is dropped and the first entry kept is the main one.
QList<GitWorktree> parseWorktreeList(const QString& text);
// `rev-list --left-right --count`: exactly two decimal numbers, separated by tabs or spaces.
std::optional<std::pair<int, int>> parseAheadBehind(const QString& text);
// The main root named by a linked worktree's ".git" file: the part of its "gitdir:" value before
// "/.git/worktrees/", resolved. A relative value is taken against `worktreeFolder` when given.
std::optional<QString> mainRootFromGitFileContents(const QString& text, const QString& worktreeFolder = {});
// `du -sk`: the first field in KiB, as bytes.
std::optional<std::int64_t> parseDiskUsage(const QString& text);
// The lines of a command's output with the empty ones dropped.
QStringList nonEmptyLines(const QString& text);

}  // namespace GitWorktrees
