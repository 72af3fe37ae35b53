// The submodules git looks inside when it compares a worktree with its index: `status`, and the
// diffs of the worktree, run git in each checked-out submodule (a gitlink of the index whose
// folder holds a `.git`), and that git reads the submodule's own configuration, nested ones
// too. Finding them runs none of their programs. Blocking: call from the pool.
#pragma once

#include <QString>
#include <QStringList>

namespace GitWorktrees {

// The folders of the submodules checked out below the worktree that holds `folder`, at any
// depth, each once. A repository whose index holds no gitlink costs a look at its index file;
// one that holds some, one `ls-files` run.
QStringList checkedOutSubmodules(const QString& folder);

// False only when no index git may read for `folder` holds a gitlink: every git folder found
// on the way up from it (a `.git` folder, the folder a `.git` file names, a bare one), since git
// passes over one it finds unfit, is looked at. True when unsure.
bool indexMayHoldGitlinks(const QString& folder);

}  // namespace GitWorktrees
