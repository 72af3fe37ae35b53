// The pending targets of the navigator's task sheets: the clone-into-worktree sheet, the handoff
// sheet and the repository settings sheets. A target keeps the card's id, never the card, so a
// late answer finds the card again and a card closed meanwhile drops the flow. Values only.
#pragma once

#include <QString>
#include <QUuid>
#include <optional>

#include "worktrees/git_values.h"

// A session forked into a new worktree branched from the branch of the worktree it runs in.
struct NavigatorWorktreeBranchTarget {
  QUuid cardId;
  GitRepo repo;
  QString base;
  QString displayName;
};

// A handoff into the card's own folder (no repository) or into a new worktree of `repo` from
// `base`.
struct NavigatorHandoffSheetTarget {
  struct NewWorktree {
    GitRepo repo;
    QString base;
  };
  QUuid cardId;
  std::optional<NewWorktree> newWorktree;  // none: here
  QString displayName;
};

// A repository whose commit-message or hook settings sheet is open; identified by `mainRoot`.
struct NavigatorRepoConfigTarget {
  QString mainRoot;
  QString repoName;
};
