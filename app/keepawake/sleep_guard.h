// The keep-awake credit: whole seconds the user set with the panel's knob, capped at 3600 on mains
// power and 1800 on battery. While credit remains and the lock does not pause it, the guard claims
// the system assertion; one deadline on the suspending clock ends the claim when the credit is used
// up. The credit is not kept across launches. Main thread only.
#pragma once

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

#include "kit/clocks/expiry_timer.h"
#include "kit/clocks/monotonic_clock.h"
#include "keepawake/power_source_reading.h"
#include "keepawake/sleep_assertion_holding.h"

class SleepGuard : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMainsCap = 3600;
  static constexpr int kBatteryCap = 1800;

  // Starts watching the power source; takes no assertion. The timer defaults to the real one.
  SleepGuard(SleepAssertionHolding& assertion, std::unique_ptr<PowerSourceReading> power,
             std::unique_ptr<MonotonicClock> clock, std::unique_ptr<ExpiryTimer> timer = nullptr,
             QObject* parent = nullptr);
  ~SleepGuard() override;

  void setCredit(int seconds);
  void setPausedByLock(bool paused);
  void shutdown();

  bool isPausedByLock() const { return isPausedByLock_; }
  bool isHolding() const { return holdStartedAt_.has_value(); }
  int remainingSeconds() const;
  int cap() const { return power_->isOnAC() ? kMainsCap : kBatteryCap; }
  const PowerSourceReading& power() const { return *power_; }

 Q_SIGNALS:
  void changed();

 private:
  int elapsedInHold() const;
  void settle();
  void reconcile();
  void scheduleExpiry();
  void expireIfNeeded();
  void powerSourceChanged();
  void setCreditValue(int credit);

  SleepAssertionHolding& assertion_;
  std::unique_ptr<PowerSourceReading> power_;
  std::unique_ptr<MonotonicClock> clock_;
  std::unique_ptr<ExpiryTimer> expiry_;
  int credit_ = 0;
  std::optional<std::chrono::nanoseconds> holdStartedAt_;
  bool isPausedByLock_ = false;
};
