#include "support/keepawake/sleep_guard.h"

SleepGuard::SleepGuard(SleepAssertionHolding& assertion, std::unique_ptr<PowerSourceMonitor> power,
                       std::unique_ptr<MonotonicClock> clock, QObject* parent)
    : QObject(parent), assertion_(assertion), power_(std::move(power)), clock_(std::move(clock)) {}

SleepGuard::~SleepGuard() = default;

void SleepGuard::setPausedByLock(bool paused) { pausedByLock_ = paused; }

void SleepGuard::shutdown() {
  pausedByLock_ = false;
  if (assertion_.isHeld()) assertion_.release();
}
