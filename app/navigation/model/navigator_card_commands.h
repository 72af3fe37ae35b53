// What the navigator's repository rows do to the stores: select a project or a worktree (the
// focused card is cleared), open a row's card (woken first; a child terminal opens its parent with
// that terminal selected), start an agent or shell card in a worktree or in the selected one, and
// ask for a supervised launch in a worktree (the preflight request waits in the cockpit; nothing is
// selected until its card opens).
//
// Main thread only. The cockpit's parts are held weakly: once one is gone the commands do nothing.
#pragma once

#include <QPointer>
#include <QString>
#include <QUuid>
#include <optional>

#include "cockpit/cockpit_prefs.h"
#include "navigation/model/navigator_row.h"

class CardBirths;
class CardDrawers;
class CardRegistry;
class CockpitLayoutState;
class CockpitRestore;
class WorkspaceStore;

class NavigatorCardCommands {
 public:
  struct Parts {
    QPointer<CardRegistry> registry;
    QPointer<CardBirths> births;
    QPointer<CardDrawers> drawers;
    QPointer<CockpitRestore> restore;
    QPointer<CockpitLayoutState> layout;
    QPointer<WorkspaceStore> workspace;
    bool present() const;
  };

  explicit NavigatorCardCommands(Parts parts) : parts_(std::move(parts)) {}

  void selectProject(const NavigatorRow& row);
  void selectWorktree(const NavigatorRow& row);
  // Wakes the card of a session or terminal row, selects its worktree and shows it in full view.
  void openSession(const NavigatorRow& row);
  // A card of `program` in the worktree at `path`, which becomes the selected worktree. A folder
  // that is gone or refused starts nothing and says why.
  void openAgent(const QString& path, const NavigatorRow& row, CockpitPrefs::Program program);
  // An agent card in the active workspace's selected worktree; without one, a toast asks for it.
  void newSessionOnSelection();
  // The supervised launch's preflight for the worktree at `path`. The selection is left as it is:
  // a cancelled sheet changes nothing, and the card a confirmed one opens takes the full view,
  // which brings the selection to its worktree.
  void addTendrel(const QString& path);

 private:
  // The new card's id; none when the folder cannot be used or the cockpit has quit.
  std::optional<QUuid> startIn(const QString& path, CockpitPrefs::Program program);

  Parts parts_;
};
