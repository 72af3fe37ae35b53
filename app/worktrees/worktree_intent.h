// What `GitWorktrees::materialize` is asked to make, and what it made.
#pragma once

#include <QString>

struct WorktreeIntent {
  enum class Kind {
    existingBranch,  // put the existing branch `branch` into a worktree
    newBranch,       // create branch `branch` from `base` in a new worktree
  };
  Kind kind = Kind::existingBranch;
  QString mainRoot;  // the repository's main checkout
  QString branch;
  QString base;      // newBranch only: any commit-ish git accepts

  static WorktreeIntent existingBranch(const QString& mainRoot, const QString& branch) {
    return {Kind::existingBranch, mainRoot, branch, {}};
  }
  static WorktreeIntent newBranch(const QString& mainRoot, const QString& name, const QString& base) {
    return {Kind::newBranch, mainRoot, name, base};
  }
  bool operator==(const WorktreeIntent&) const = default;
};

struct MaterializedWorktree {
  QString path;          // the worktree that now holds the branch
  bool created = false;  // false when an existing checkout was reused
  bool operator==(const MaterializedWorktree&) const = default;
};
