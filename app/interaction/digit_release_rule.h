// What the composition root answers when a consumed digit comes up: a release within 0.45 s of
// its press cancels the hold and asks for the digit to be re-typed (a quick tap still types it); a
// later release cancels the hold and types nothing. How long the key was down comes from the key
// events, not from when they were handled: a main thread that was busy through a long press
// handles its press and release together, and the press must still type nothing. A digit that is
// not the one held, or a hold already finished, changes nothing.
#pragma once

#include "interaction/runtime_coordinator.h"

inline bool digitReleaseRule(RuntimeCoordinator& runtime, int digit, double heldFor) {
  if (runtime.keyHoldDigit() != digit || !runtime.keyHoldStartedAt()) return false;
  const bool tapped = heldFor < RuntimeCoordinator::holdShowsAfter;
  runtime.cancelKeyHold();
  return tapped;
}
