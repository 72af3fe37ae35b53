// The overflow menu of a narrow card: the card items (favourite, rename, and on a tiny card the
// notification channels and the scratchpad), the restart and vault items, the agent's model,
// review and link submenus, the forks of a tiny card and the sleep item, in that order. Built when
// it opens from what the card shows then; every item only starts what the card's other controls
// own.
//
// Main thread only.
#pragma once

#include <functional>

class QMenu;

namespace CardOverflowMenu {

// What the card holds now, and what each item does.
struct Entries {
  bool shell = false;
  bool tiny = false;
  bool supervised = false;
  bool favoriteKey = false;
  bool favourite = false;
  bool renameTarget = false;
  bool needsRestart = false;
  bool vaultsAvailable = false;
  bool podeRevisar = false;
  bool forkable = false;
  bool sleepable = false;  // neither asleep nor exited
  bool hasSelection = false;
  std::function<void()> toggleFavorite;
  std::function<void()> startRename;
  std::function<void()> openNotes;
  std::function<void()> capture;
  std::function<void()> apply;
  std::function<void()> sleep;
  std::function<void(QMenu*)> notify;
  std::function<void(QMenu*)> vaults;
  std::function<void(QMenu*)> model;  // adds its own submenu when a gateway is in force
  std::function<void(QMenu*)> review;
  std::function<void(QMenu*)> input;
  std::function<void(QMenu*)> output;
  std::function<void(QMenu*)> forks;
};

void fill(QMenu* menu, const Entries& entries);

}  // namespace CardOverflowMenu
