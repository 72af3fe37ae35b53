// The queries the pull-request sheet asks before it offers to create one: where GitHub's `gh` is
// installed, whether the repository has the remote `origin`, whether a branch already has an open
// pull request, and which branch of `origin` a new one should target. Nothing runs through a shell; every failure gives an absent result or
// a fallback. `ghPath` only checks files (any thread, the main one included); the others block
// while their processes run (call them from `GitWorktrees::offload`).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace PullRequestHelper {

// The places searched for `gh`, in order: ~/.local/bin/gh, /opt/homebrew/bin/gh,
// /usr/local/bin/gh, /usr/bin/gh.
QStringList ghCandidates();
// The first candidate that is an executable file.
std::optional<QString> ghPath();
// The environment every `gh` run gets over the app's: no prompts.
QMap<QString, QString> ghEnvironment();
// The arguments of the open-pull-request query for `branch`.
QStringList existingPullRequestArguments(const QString& branch);
// The address of the open pull request whose head is `branch`, or none.
std::optional<QString> existingPullRequestURL(const QString& branch, const QString& worktreePath);
// Whether the worktree's repository has the remote "origin" the push and `gh` go to.
bool hasOriginRemote(const QString& worktreePath);

}  // namespace PullRequestHelper

namespace GitWorktrees {

// The name, without "refs/remotes/origin/", of origin's default branch; else "main" or "master"
// when origin has it; else "main".
QString defaultRemoteBaseBranch(const QString& worktreePath);

}  // namespace GitWorktrees
