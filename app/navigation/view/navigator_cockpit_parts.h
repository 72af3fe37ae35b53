// The parts of the cockpit's model that the workbench and its navigator read and act on: the cards
// and their live sessions (the rows), the poll (its clock marks the rows stale; the shown
// workbench holds it), the restore (a tapped sleeping card wakes) and the layout (a tapped card
// becomes the focused one); and the user's stores. A value, cheap to copy and to include: it names the parts and
// includes none.
//
// Main thread only. The pointers are QPointers: the views notice a part going (the cockpit's model
// ends its parts at quit) and do nothing once any part they need is gone.
#pragma once

#include <QPointer>

class CardRegistry;
class CockpitLayoutState;
class CockpitPoll;
class CockpitRestore;
class LiveMatching;
struct UserStores;

struct NavigatorCockpitParts {
  QPointer<CardRegistry> registry;
  QPointer<LiveMatching> live;
  QPointer<CockpitPoll> poll;
  QPointer<CockpitRestore> restore;
  QPointer<CockpitLayoutState> layout;
  // The user's workspaces and work groups (the projects and teams the rows show); never null, and
  // they outlive every view.
  const UserStores* stores = nullptr;

  // Every part is still there.
  bool present() const {
    return !registry.isNull() && !live.isNull() && !poll.isNull() && !restore.isNull() && !layout.isNull();
  }
};
