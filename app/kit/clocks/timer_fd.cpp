#include "kit/clocks/timer_fd.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

TimerFd::TimerFd(clockid_t clock, bool acceptCancelled)
    : fd_(::timerfd_create(clock, TFD_NONBLOCK | TFD_CLOEXEC)), acceptCancelled_(acceptCancelled) {
  fallback_.setSingleShot(true);
  QObject::connect(&fallback_, &QTimer::timeout, [this] { expired(); });
  if (fd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { expired(); });
}

TimerFd::~TimerFd() {
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void TimerFd::arm(const itimerspec& deadline, int flags, std::chrono::milliseconds fallbackWait,
                  std::function<void()> fire) {
  fire_ = std::move(fire);
  if (fd_ < 0) {
    fallback_.start(fallbackWait);
    return;
  }
  ::timerfd_settime(fd_, flags, &deadline, nullptr);
}

void TimerFd::disarm(int flags) {
  fire_ = nullptr;
  fallback_.stop();
  if (fd_ < 0) return;
  const itimerspec disarmed{};
  ::timerfd_settime(fd_, flags, &disarmed, nullptr);
}

void TimerFd::expired() {
  if (fd_ >= 0) {
    uint64_t expirations = 0;
    const ssize_t got = ::read(fd_, &expirations, sizeof expirations);
    const bool cancelled = acceptCancelled_ && got < 0 && errno == ECANCELED;
    if (got != ssize_t(sizeof expirations) && !cancelled) return;
  }
  // Taken out first: the callback may start the next deadline.
  auto fire = std::move(fire_);
  fire_ = nullptr;
  if (fire) fire();
}
