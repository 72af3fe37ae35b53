#include "support/keepawake/power_hold_coordinator.h"

#include <QPointer>

#include "support/keepawake/sleep_assertion_holding.h"
#include "support/keepawake/sleep_guard.h"

namespace {

// The credit's wish to keep the system awake, remembered and not yet acted on.
class CreditWish : public SleepAssertionHolding {
 public:
  bool isHeld() const override { return held_; }
  void hold() override { held_ = true; }
  void release() override { held_ = false; }

 private:
  bool held_ = false;
};

}  // namespace

PowerHoldCoordinator::PowerHoldCoordinator(QObject* parent)
    : QObject(parent), creditGuardChannel_(std::make_unique<CreditWish>()) {}

PowerHoldCoordinator::~PowerHoldCoordinator() = default;

void PowerHoldCoordinator::bind(SleepGuard* sleepGuard) {
  QPointer<SleepGuard> guard(sleepGuard);
  onLockChanged = [guard](bool locked) {
    if (guard) guard->setPausedByLock(locked);
  };
}

void PowerHoldCoordinator::shutdown() { creditGuardChannel_->release(); }
