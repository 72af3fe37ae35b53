// Lists one folder for the file tree: hidden names left out unless dotfiles are shown, noise
// (version-control and build folders, lock files) always left out, dangling links left out,
// folders first, then names in name order. Reads the folder's own bytes, so names that are not
// UTF-8 are listed too. Stateless, any thread.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "scm/file_tree_entry.h"

namespace FileTreeLoader {

// What counts as noise: the work groups' rule, so the tree hides what conflict detection ignores.
bool isNoise(const QString& path);

// Empty when the folder cannot be listed.
QList<FileTreeEntry> children(const QString& dir, bool showDotfiles);
// `path` relative to `worktreeRoot`, both resolved: "." for the root itself, none outside it.
std::optional<QString> relativePath(const QString& path, const QString& worktreeRoot);

}  // namespace FileTreeLoader
