// The parts of the cockpit's model that the workbench and its navigator read and act on: the cards
// and their live sessions (the rows), the poll (its clock marks the rows stale; the shown
// workbench holds it), the restore (a tapped sleeping card wakes), the layout (a tapped card
// becomes the focused one and comes to the full view), the births (cards started from a row, the
// supervised launch waiting for its preflight), the drawers (a child terminal selected in its
// parent), the names (favourites), the titles (row names) and the context profiles (the context
// bar's audit), the lifecycle (a dragged card reordered among its siblings); and the user's
// stores. A value, cheap to copy and to include: it names the parts
// and includes none.
//
// Main thread only. The pointers are QPointers: the views notice a part going (the cockpit's model
// ends its parts at quit) and do nothing once any part they need is gone.
#pragma once

#include <QPointer>

class CardBirths;
class CardDrawers;
class CardFocus;
class CardForks;
class CardHandoffs;
class CardLifecycle;
class CardWorktrees;
class CardNames;
class CardReopen;
class CardRegistry;
class CardTitles;
class CockpitLayoutState;
class CockpitPoll;
class CockpitRestore;
class ContextProfiles;
class LiveMatching;
struct UserStores;

struct NavigatorCockpitParts {
  QPointer<CardRegistry> registry;
  QPointer<LiveMatching> live;
  QPointer<CockpitPoll> poll;
  QPointer<CockpitRestore> restore;
  QPointer<CockpitLayoutState> layout;
  QPointer<CardBirths> births;
  QPointer<CardDrawers> drawers;
  QPointer<CardNames> names;
  QPointer<CardTitles> titles;
  QPointer<ContextProfiles> context;
  // The user's workspaces and work groups (the projects and teams the rows show); never null, and
  // they outlive every view.
  const UserStores* stores = nullptr;
  // What the rows' menus start: forks, handoffs, worktree cards, sleeping and closing (the
  // lifecycle also reorders a dragged card). Not part of `present()`: a navigator without them
  // shows rows whose menus offer nothing, and a dragged card is not reordered.
  QPointer<CardForks> forks{};
  QPointer<CardHandoffs> handoffs{};
  QPointer<CardWorktrees> worktreeCards{};
  QPointer<CardLifecycle> lifecycle{};
  // Reopens favourites and team members without starting two agents for one session.
  QPointer<CardReopen> reopen{};
  // Which card holds the keyboard (a card clicked in the grid): the workbench selects its worktree.
  // Not part of `present()`.
  QPointer<CardFocus> focus{};

  bool menusPresent() const {
    return present() && !forks.isNull() && !handoffs.isNull() && !worktreeCards.isNull() && !lifecycle.isNull();
  }
  // Every part is still there.
  bool present() const {
    return !registry.isNull() && !live.isNull() && !poll.isNull() && !restore.isNull() && !layout.isNull() &&
           !births.isNull() && !drawers.isNull() && !names.isNull() && !titles.isNull() && !context.isNull();
  }
};
