// Whether a narrow card's overflow menu has anything to offer, decided from the values the card
// already shows (never by building the menu): its width class, favourite key, rename target,
// program, restart need and whether any vault can be added. Pure; any thread.
#pragma once

namespace CardOverflowRule {

struct Inputs {
  bool tiny = false;
  bool favoriteKey = false;
  bool renameTarget = false;
  bool shell = false;
  bool needsRestart = false;
  bool vaultsAvailable = false;
};

// The card items (favourite, rename, the tiny group) lead the menu.
bool temItensDoCard(const Inputs& inputs);
// The ellipsis shows; every agent card has its link submenus, every shell its rename item.
bool temOverflow(const Inputs& inputs);

}  // namespace CardOverflowRule
