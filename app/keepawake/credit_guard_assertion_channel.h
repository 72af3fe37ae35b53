// The sleep guard's claim on the coordinator's system assertion: holding it makes the coordinator
// want the assertion, releasing it withdraws the claim. A channel whose coordinator is gone only
// keeps its own flag.
#pragma once

#include <QPointer>

#include "keepawake/sleep_assertion_holding.h"

class PowerHoldCoordinator;

class CreditGuardAssertionChannel : public SleepAssertionHolding {
 public:
  bool isHeld() const override { return isHeld_; }
  void hold() override;
  void release() override;

 private:
  friend class PowerHoldCoordinator;
  QPointer<PowerHoldCoordinator> coordinator_;
  bool isHeld_ = false;
};
