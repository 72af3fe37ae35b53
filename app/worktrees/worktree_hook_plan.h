// What one hook run of a repository will execute: the user's own script, the repository's
// shared script from ambrel.yaml, and whether the user approved that exact shared text.
#pragma once

#include <QString>
#include <QStringList>

#include "worktrees/worktree_hook_bundle.h"

struct WorktreeHookPlan {
  WorktreeHookKind kind = WorktreeHookKind::setup;
  QString mainRoot;       // resolved
  QString local;          // the user's script (repository's own, else global)
  QString shared;         // the repository's script, trimmed; empty when none
  QStringList coveredFiles;  // the repository's files `shared` runs, relative to its root
  QString sharedDigest;   // SHA-256 of `shared`, ambrel.yaml's bytes and the covered files'; empty when none
  bool sharedApproved = false;
  QString runnable;       // local merged with shared once approved: the only text to run
  // A shared script is waiting for the user's approval.
  bool needsApproval() const { return !shared.isEmpty() && !sharedApproved; }
  bool operator==(const WorktreeHookPlan&) const = default;
};
