// The parts of the cockpit's model and the user's stores that the Teams sidebar reads and acts
// on (its favourites and aliases from the session prefs handed in), with the host's group filter
// as two functions. A value, cheap to copy; it names the parts
// and includes none.
//
// Main thread only. The cockpit parts are QPointers: the sidebar does nothing once one has gone
// (the cockpit's model ends its parts at quit while the window may still be up).
#pragma once

#include <QPointer>
#include <functional>

#include "groups/group_filter.h"

class CardNames;
class CardRegistry;
class CardReopen;
class CockpitLayoutState;
class EnvVaultStore;
class LiveMatching;
class SessionPrefs;
class WorkGroupStore;

struct TeamsSidebarParts {
  QPointer<CardRegistry> registry;
  QPointer<LiveMatching> live;
  QPointer<CockpitLayoutState> layout;
  QPointer<CardNames> names;
  QPointer<CardReopen> reopen;
  WorkGroupStore* groups = nullptr;  // these three outlive the sidebar
  EnvVaultStore* vaults = nullptr;
  SessionPrefs* prefs = nullptr;
  std::function<GroupFilter()> filter;
  std::function<void(const GroupFilter&)> setFilter;

  bool present() const {
    return !registry.isNull() && !live.isNull() && !layout.isNull() && !names.isNull() && !reopen.isNull() && groups &&
           vaults && prefs;
  }
};
