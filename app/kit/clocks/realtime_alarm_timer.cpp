#include "kit/clocks/realtime_alarm_timer.h"

#include <algorithm>

RealtimeAlarmTimer::RealtimeAlarmTimer() : timer_(CLOCK_REALTIME, true) {
  timer_.fallback().setTimerType(Qt::PreciseTimer);
}

RealtimeAlarmTimer::~RealtimeAlarmTimer() = default;

void RealtimeAlarmTimer::start(const QDateTime& at, std::function<void()> fire) {
  // A zero it_value disarms a timerfd: the earliest moment is one nanosecond after the epoch.
  const qint64 ms = std::max<qint64>(at.toMSecsSinceEpoch(), 0);
  itimerspec deadline{};
  deadline.it_value.tv_sec = time_t(ms / 1000);
  deadline.it_value.tv_nsec = long((ms % 1000) * 1000000 + 1);
  const auto fallbackWait = std::chrono::milliseconds(std::max<qint64>(ms - QDateTime::currentMSecsSinceEpoch(), 0));
  timer_.arm(deadline, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, fallbackWait, std::move(fire));
}

void RealtimeAlarmTimer::cancel() { timer_.disarm(TFD_TIMER_ABSTIME); }
