// A WallClockTimer on a timerfd of CLOCK_REALTIME set to the absolute moment, under a
// QSocketNotifier. A CLOCK_MONOTONIC timer (QTimer) stops while the machine sleeps and would fire
// late after a resume; this one fires as soon as the machine is up past the moment. When the clock
// is set (or jumps at a resume) before the moment, the read fails with ECANCELED and the callback
// runs all the same: its owner compares the time and starts the timer again.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "kit/clocks/wall_clock_timer.h"

class RealtimeAlarmTimer : public WallClockTimer {
 public:
  RealtimeAlarmTimer();
  ~RealtimeAlarmTimer() override;
  void start(const QDateTime& at, std::function<void()> fire) override;
  void cancel() override;
  bool isPending() const override { return static_cast<bool>(fire_); }

 private:
  void expired();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer fallback_;  // only when no timerfd could be made
  std::function<void()> fire_;
};
