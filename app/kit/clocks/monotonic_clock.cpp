#include "kit/clocks/monotonic_clock.h"

#include <time.h>

std::chrono::nanoseconds SystemSuspendingClock::now() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}
