// One pending worktree removal: the row as the worktree store lists it, its repository, the cards
// that work inside it (any one refuses the removal) and whether its branch goes too. Identified by
// the worktree's path.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "card/cockpit_session.h"
#include "worktrees/repo_group.h"

struct WorktreeRemoveRequest {
  RepoGroup::Row row;
  QString mainRoot;                        // git runs here and its hook scripts apply
  QList<QPointer<CockpitSession>> blocked; // in the store's order
  bool withBranch = false;

  const QString& id() const { return row.tree.path; }
};
