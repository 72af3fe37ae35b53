// What a recursive watch of a worktree leaves out: dependency and build folders (`FileNoise`),
// though `.git` is entered, and the git folder's object stores (`.git/objects`, `.git/lfs`,
// `.git/modules/*/objects`), which only grow beside the index and refs that say what changed.
// Pure; safe from any thread (the watcher thread calls them).
#pragma once

#include <QString>

#include "platform/inotify/recursive_watcher.h"

namespace WorktreeWatchRules {

// Whether a directory of this name is never entered.
bool skipsDirectoryName(const QString& name);
// Whether a directory at `relativePath` below a watched root ("a/b", never empty) is left out.
bool skipsBelowRoot(const QString& relativePath);
// A watch of every item change below worktrees with these folders left out, in batches
// `latencyMs` apart, over `maxDirectories` directories at most.
RecursiveWatcher::Options watchOptions(int maxDirectories, int latencyMs);

}  // namespace WorktreeWatchRules
