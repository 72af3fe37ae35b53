// Opens a worktree's file or folder outside the app, in the first installed application the
// desktop's associations give for its type (for a folder, "inode/directory"), fire and forget.
// Tests replace the opener to see what would have been opened. Main thread.
#pragma once

#include <QString>
#include <functional>

namespace ExternalOpen {

void file(const QString& absolutePath);
void folder(const QString& absolutePath);
// `worktreePath` joined with `relativePath` as a path component.
QString joined(const QString& worktreePath, const QString& relativePath);
// Replaces the opener (none: the desktop applications again).
void setOpener(std::function<void(const QString& path, bool asFolder)> opener);

}  // namespace ExternalOpen
