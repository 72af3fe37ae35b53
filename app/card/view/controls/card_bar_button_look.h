// The look of the card's bar buttons (kit IconButton): a symbol at 10 points in an 18-point square,
// in the card chrome's tertiary tone, its primary tone while hovered, the tertiary at 0.45 while
// disabled. Pointing hand.
#pragma once

#include "kit/widgets/card_chrome.h"
#include "kit/widgets/icon_button_look.h"

inline IconButtonLook cardBarButtonLook() {
  IconButtonLook look;
  look.side = 18;
  look.symbol = 10;
  look.ink = CardChrome::read(&CardChrome::tertiary);
  look.hoverInk = CardChrome::read(&CardChrome::primary);
  look.disabledInk = look.ink.faded(0.45);
  look.pointer = IconButtonLook::Pointer::pointingHand;
  return look;
}
