// The keep-awake credit. This form holds its parts and does nothing yet: the credit, its
// countdown and its assertion come with keep-awake itself. Main thread only.
#pragma once

#include <QObject>
#include <memory>

#include "support/keepawake/monotonic_clock.h"
#include "support/keepawake/power_source_monitor.h"
#include "support/keepawake/sleep_assertion_holding.h"

class SleepGuard : public QObject {
  Q_OBJECT
 public:
  SleepGuard(SleepAssertionHolding& assertion, std::unique_ptr<PowerSourceMonitor> power,
             std::unique_ptr<MonotonicClock> clock, QObject* parent = nullptr);
  ~SleepGuard() override;

  // Pauses (true) or resumes the credit's countdown while the screen is locked.
  void setPausedByLock(bool paused);
  // Clears the pause of the lock and releases what the guard holds.
  void shutdown();

  bool isPausedByLock() const { return pausedByLock_; }

 private:
  SleepAssertionHolding& assertion_;
  std::unique_ptr<PowerSourceMonitor> power_;
  std::unique_ptr<MonotonicClock> clock_;
  bool pausedByLock_ = false;
};
