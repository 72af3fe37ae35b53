// A deadline that counts the time the machine spends suspended: a timerfd on CLOCK_BOOTTIME
// under a QSocketNotifier. A poll loop that sleeps on it wakes on time after a resume, where a
// CLOCK_MONOTONIC timer would still wait out the part of its sleep spent in suspend.
#pragma once

#include "kit/clocks/expiry_timer.h"
#include "kit/clocks/timer_fd.h"

class BootTimeExpiryTimer : public ExpiryTimer {
 public:
  BootTimeExpiryTimer();
  ~BootTimeExpiryTimer() override;
  void start(std::chrono::nanoseconds after, std::function<void()> fire) override;
  void cancel() override;
  bool isPending() const override { return timer_.isPending(); }
  // The timerfd (for its /proc fdinfo), -1 when it could not be made.
  int descriptor() const { return timer_.descriptor(); }

 private:
  TimerFd timer_;
};
