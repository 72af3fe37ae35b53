#include "keepawake/credit_guard_assertion_channel.h"

#include "keepawake/power_hold_coordinator.h"

void CreditGuardAssertionChannel::hold() {
  if (isHeld_) return;
  isHeld_ = true;
  if (coordinator_) coordinator_->setCreditGuardWantsSystem(true);
}

void CreditGuardAssertionChannel::release() {
  if (!isHeld_) return;
  isHeld_ = false;
  if (coordinator_) coordinator_->setCreditGuardWantsSystem(false);
}
