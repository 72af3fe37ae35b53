// The clock of the keep-awake credit: one that stands still while the system sleeps.
#pragma once

#include <chrono>
#include <time.h>

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::chrono::nanoseconds now() const = 0;
};

class SystemSuspendingClock : public MonotonicClock {
 public:
  std::chrono::nanoseconds now() const override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
  }
};
