// What the composition root answers when a consumed digit comes up: a release within 0.45 s of
// its hold's start cancels the hold and asks for the digit to be re-typed (a quick tap still types
// it); a later release cancels the hold and types nothing. A digit that is not the one held, or a
// hold already finished, changes nothing.
#pragma once

#include "interaction/runtime_coordinator.h"

inline bool digitReleaseRule(RuntimeCoordinator& runtime, int digit) {
  if (runtime.keyHoldDigit() != digit || !runtime.keyHoldStartedAt()) return false;
  const bool tapped = runtime.now() - *runtime.keyHoldStartedAt() < RuntimeCoordinator::holdShowsAfter;
  runtime.cancelKeyHold();
  return tapped;
}
