// The submodules git looks inside when it compares a worktree with its index: `status`, and the
// diffs of the worktree, run git in each checked-out submodule (a gitlink of the index whose
// folder holds a `.git`), and that git reads the submodule's own configuration, nested ones
// too. Finding them runs none of their programs. Blocking: call from the pool.
#pragma once

#include <QString>
#include <QStringList>

namespace GitWorktrees {

// What a read that looks inside submodules must leave out.
struct SubmoduleScan {
  QStringList folders;   // the checked-out submodules, at any depth, each once
  QStringList drivers;   // the filter drivers of the repository and of each of them
  // False when a submodule could not be followed as git follows it (an unreadable `.git` file,
  // a listing that failed, core.worktree naming another folder, a variable that points git
  // elsewhere): the read must then keep git out of every submodule.
  bool complete = true;
};

// The scan of the worktree that holds `folder`: one `git config` run per repository (the
// worktree's own and each checked-out submodule's); a repository whose index holds a gitlink
// costs one `ls-files` run more, one that holds none a look at its index file.
SubmoduleScan scanSubmodules(const QString& folder);

// False only when no index git may read for `folder` holds a gitlink: every git folder found
// on the way up from it (a `.git` folder, the folder a `.git` file names, a bare one), since git
// passes over one it finds unfit, is looked at. True when unsure.
bool indexMayHoldGitlinks(const QString& folder);

}  // namespace GitWorktrees
