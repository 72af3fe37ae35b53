#include "kit/clocks/realtime_alarm_timer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

RealtimeAlarmTimer::RealtimeAlarmTimer() : fd_(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
  fallback_.setSingleShot(true);
  fallback_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&fallback_, &QTimer::timeout, [this] { expired(); });
  if (fd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { expired(); });
}

RealtimeAlarmTimer::~RealtimeAlarmTimer() {
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void RealtimeAlarmTimer::start(const QDateTime& at, std::function<void()> fire) {
  fire_ = std::move(fire);
  // A zero it_value disarms a timerfd: the earliest moment is one nanosecond after the epoch.
  const qint64 ms = std::max<qint64>(at.toMSecsSinceEpoch(), 0);
  if (fd_ < 0) {
    fallback_.start(std::chrono::milliseconds(std::max<qint64>(ms - QDateTime::currentMSecsSinceEpoch(), 0)));
    return;
  }
  itimerspec deadline{};
  deadline.it_value.tv_sec = time_t(ms / 1000);
  deadline.it_value.tv_nsec = long((ms % 1000) * 1000000 + 1);
  ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &deadline, nullptr);
}

void RealtimeAlarmTimer::cancel() {
  fire_ = nullptr;
  fallback_.stop();
  if (fd_ < 0) return;
  const itimerspec disarm{};
  ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &disarm, nullptr);
}

void RealtimeAlarmTimer::expired() {
  if (fd_ >= 0) {
    uint64_t expirations = 0;
    const ssize_t got = ::read(fd_, &expirations, sizeof expirations);
    // ECANCELED: the clock was set; the owner looks at the time again.
    if (got != ssize_t(sizeof expirations) && !(got < 0 && errno == ECANCELED)) return;
  }
  auto fire = std::move(fire_);
  fire_ = nullptr;
  if (fire) fire();
}
