// A WallClockTimer on a timerfd of CLOCK_REALTIME set to the absolute moment, under a
// QSocketNotifier. A CLOCK_MONOTONIC timer (QTimer) stops while the machine sleeps and would fire
// late after a resume; this one fires as soon as the machine is up past the moment. When the clock
// is set (or jumps at a resume) before the moment, the read fails with ECANCELED and the callback
// runs all the same: its owner compares the time and starts the timer again.
#pragma once

#include "kit/clocks/wall_clock_timer.h"
#include "kit/clocks/timer_fd.h"

class RealtimeAlarmTimer : public WallClockTimer {
 public:
  RealtimeAlarmTimer();
  ~RealtimeAlarmTimer() override;
  void start(const QDateTime& at, std::function<void()> fire) override;
  void cancel() override;
  bool isPending() const override { return timer_.isPending(); }

 private:
  TimerFd timer_;
};
