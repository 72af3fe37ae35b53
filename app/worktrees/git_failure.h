// Why a change to a repository's worktrees or branches failed.
#pragma once

#include <QString>

struct GitFailure {
  enum class Kind {
    notARepository,       // payload: the main root given
    destinationOccupied,  // payload: the destination path
    invalidBranchName,    // payload: the name
    branchExists,         // payload: the name
    git,                  // payload: git's message
    unavailable,
    timedOut,
  };
  Kind kind = Kind::git;
  QString payload;
  bool operator==(const GitFailure&) const = default;
};
