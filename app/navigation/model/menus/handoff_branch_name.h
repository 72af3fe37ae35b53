// The branch name of a handoff into a new worktree, judged against one repository: what is wrong
// with a typed name (empty, not a valid branch name, an existing branch), the line under the
// field (the problem, else the folder the worktree will get, "~" for the home folder), and the
// free name proposed from the base branch (base-fork, base-fork2 … base-fork99, then base-fork-
// and four characters of a new UUID). Names are judged with only spaces and tabs trimmed, so a
// line break stays and fails the branch-name rule. The branch names and the resolved main root
// are taken once, so each keystroke costs a set lookup. Main thread or any one thread.
#pragma once

#include <QSet>
#include <QString>
#include <optional>

#include "worktrees/git_values.h"

class HandoffBranchName {
 public:
  explicit HandoffBranchName(const GitRepo& repo);

  // The name with spaces and tabs trimmed at both ends.
  static QString trimmed(const QString& typed);
  std::optional<QString> problem(const QString& typed) const;
  QString footer(const QString& typed) const;
  QString suggestion(const QString& baseBranch) const;
  // The folder the worktree of `typed` gets: beside the main checkout, in "<name>-worktrees".
  QString destination(const QString& typed) const;

 private:
  QSet<QString> taken_;
  QString container_;
};
