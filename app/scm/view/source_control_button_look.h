// The look of the source-control list's plain buttons (kit IconButton): one symbol at 12 points in
// a 20-point square in the palette colour it is given, resolved at each paint so that it follows
// the appearance, the whole button at 0.35 while disabled; the stacked pointing hand.
#pragma once

#include "kit/theme.h"
#include "kit/widgets/icon_button_look.h"

inline IconButtonLook sourceControlButtonLook(const Theme::DynamicColor& tint) {
  IconButtonLook look;
  look.side = 20;
  look.symbol = 12;
  look.ink = tint;
  look.disabledOpacity = 0.35;
  look.pointer = IconButtonLook::Pointer::stackedPointingHand;
  return look;
}
