// The clock of the keep-awake credit: one that stands still while the system sleeps, so that a
// credit is used up only while the machine is awake (CLOCK_MONOTONIC on Linux).
#pragma once

#include <chrono>

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::chrono::nanoseconds now() const = 0;
};

class SystemSuspendingClock : public MonotonicClock {
 public:
  std::chrono::nanoseconds now() const override;
};
