// A plain adapter that lets one IdleActivityAssertion stand where a SleepAssertionHolding is
// expected; `hold` and `release` act on it directly. The app hands the guard the coordinator's
// credit channel instead.
#pragma once

#include <memory>

#include "keepawake/idle_activity_assertion.h"
#include "keepawake/sleep_assertion_holding.h"

class PowerAssertion : public SleepAssertionHolding {
 public:
  explicit PowerAssertion(std::unique_ptr<IdleActivityAssertion> inner) : inner_(std::move(inner)) {}

  bool isHeld() const override { return inner_->isWanted(); }
  void hold() override { inner_->hold(); }
  void release() override { inner_->release(); }
  IdleActivityAssertion& inner() { return *inner_; }

 private:
  std::unique_ptr<IdleActivityAssertion> inner_;
};
