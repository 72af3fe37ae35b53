// A monotonic clock the test moves by hand, safe to read from another thread (the hand engine's
// worker reads it while the test sets it).
#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "kit/clocks/monotonic_clock.h"

class SteppedClock : public MonotonicClock {
 public:
  explicit SteppedClock(double seconds = 10) { set(seconds); }
  std::chrono::nanoseconds now() const override { return std::chrono::nanoseconds(nanoseconds_.load()); }
  void set(double seconds) {
    nanoseconds_.store(static_cast<std::int64_t>(std::llround(seconds * 1e9)));
  }
  void advance(double seconds) { nanoseconds_.fetch_add(static_cast<std::int64_t>(std::llround(seconds * 1e9))); }

 private:
  std::atomic<std::int64_t> nanoseconds_{0};
};
