// Makes the one store call of a navigator drop: a card moved among its siblings (the cockpit's
// order), a project moved in the active workspace, or a worktree moved in its project's manual
// order, which names every worktree node of the project as a canonical path. A refused or
// unchanged move writes nothing. Main thread only; the stores are held weakly and the cockpit is
// reached through the functions given.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <functional>

#include "navigation/model/reorder/navigator_drop_rules.h"
#include "worktrees/repo_group.h"

class CockpitSession;
class WorkspaceStore;

class NavigatorDropPerformer {
 public:
  struct Parts {
    QPointer<WorkspaceStore> workspace;
    // The worktree store's repositories as they are now.
    std::function<QList<RepoGroup>()> repos;
    // The cockpit's reorder of a card before or after another; false when it refuses.
    std::function<bool(const QUuid& id, const QUuid& target, bool after)> reorderSession;
    // The cards the navigator's filters let through, and the folder a card works in.
    std::function<QList<CockpitSession*>()> filteredSessions;
    std::function<QString(const CockpitSession&)> liveCwd;
  };

  explicit NavigatorDropPerformer(Parts parts) : parts_(std::move(parts)) {}

  void perform(const NavigatorDropCall& call) const;
  // The worktree at `path` above or below `target` in the project's order, as shown now.
  void moveWorktree(const QString& path, const QString& projectId, const QString& target,
                    NavigatorDropEdge edge) const;

 private:
  Parts parts_;
};
