// The one form of every git the app runs to read by itself: status, the diffs, the log line,
// branches and counts, worktree lists, probes. Such a read starts none of the repository's own
// programs, whatever its configuration and attributes name: no filter driver (so contents are
// compared unfiltered), no fsmonitor hook, no textconv, no external diff, no pager and no
// signature program, and no transport: a partial clone's missing object is not fetched, so the
// read fails and says so. What the user asks for (stage, discard, commit, worktree add and remove)
// goes through `runGit` and keeps the repository's configuration. Blocking: call from the pool.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "worktrees/git_tool_runner.h"

namespace GitWorktrees {

// A read as it runs: git's whole command line and the runner's options.
struct GitRead {
  QStringList arguments;
  ToolOptions options;
  QStringList drivers;  // the filter drivers its environment leaves out
};

// The read of `arguments` (git's own options such as "--literal-pathspecs" first, then the
// command and its arguments) in `folder`, with `drivers` as the repository's filter drivers.
// Before the command: "-C" `folder` and "--no-pager"; right after a command that can make a
// diff (diff, log, show and the diff plumbing): "--no-ext-diff" and "--no-textconv". The
// environment carries the configuration that wins over the repository's, and over each
// submodule's, since git hands it to the git it runs there: core.fsmonitor false, diff.external
// empty, diff.submodule short, log.showSignature false, and for each driver its clean, smudge
// and process commands blank and required false; and no lazy fetch (GIT_NO_LAZY_FETCH, git 2.39.4
// and later) nor, for an older git, any protocol (GIT_ALLOW_PROTOCOL).
GitRead readCommand(const QString& folder, const QStringList& arguments, const QStringList& drivers,
                    std::chrono::milliseconds timeout = kQueryDeadline);
// The same with the filter drivers listed now: one `git config` run; for a command that
// compares the worktree with the index (status, diff, diff-files, diff-index), those of every
// submodule checked out in it too (scanSubmodules), and "--ignore-submodules=dirty" after the
// command when the scan is not complete.
GitRead readCommand(const QString& folder, const QStringList& arguments,
                    std::chrono::milliseconds timeout = kQueryDeadline);

// The line a read that git could not do without a fetch has before git's own in `Output::err`.
inline constexpr const char* kFetchRefused =
    "Ambrel fetches nothing while it reads, and git needs an object this partial clone lacks "
    "(git status run in a terminal fetches it).";

Output runRead(const GitRead& read);
// readCommand, then runRead.
Output runGitRead(const QString& folder, const QStringList& arguments,
                  std::chrono::milliseconds timeout = kQueryDeadline);

// What the configuration git reads for `folder` holds that a read must know (every scope, its
// includes too; reading it runs none of its programs): its filter drivers' names, and the
// worktree core.worktree names (relative to the git folder), when it names one.
struct ReadConfig {
  QStringList drivers;
  std::optional<QString> worktree;
};
ReadConfig readConfig(const QString& folder);
// readConfig's drivers.
QStringList filterDrivers(const QString& folder);

}  // namespace GitWorktrees
