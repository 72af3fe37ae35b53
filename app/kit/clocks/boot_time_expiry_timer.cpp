#include "kit/clocks/boot_time_expiry_timer.h"

#include <algorithm>

BootTimeExpiryTimer::BootTimeExpiryTimer() : timer_(CLOCK_BOOTTIME, false) {}

BootTimeExpiryTimer::~BootTimeExpiryTimer() = default;

void BootTimeExpiryTimer::start(std::chrono::nanoseconds after, std::function<void()> fire) {
  // A zero it_value disarms a timerfd: the least wait is one nanosecond.
  const auto wait = std::max(after, std::chrono::nanoseconds(1));
  itimerspec deadline{};
  deadline.it_value.tv_sec = time_t(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
  deadline.it_value.tv_nsec = long((wait % std::chrono::seconds(1)).count());
  // Without a timerfd, a monotonic timer is the next best thing.
  timer_.arm(deadline, 0, std::chrono::ceil<std::chrono::milliseconds>(wait), std::move(fire));
}

void BootTimeExpiryTimer::cancel() { timer_.disarm(0); }
