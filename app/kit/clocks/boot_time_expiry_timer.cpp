#include "kit/clocks/boot_time_expiry_timer.h"

#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

BootTimeExpiryTimer::BootTimeExpiryTimer()
    : fd_(::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
  fallback_.setSingleShot(true);
  QObject::connect(&fallback_, &QTimer::timeout, [this] { expired(); });
  if (fd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { expired(); });
}

BootTimeExpiryTimer::~BootTimeExpiryTimer() {
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void BootTimeExpiryTimer::start(std::chrono::nanoseconds after, std::function<void()> fire) {
  fire_ = std::move(fire);
  // A zero it_value disarms a timerfd: the least wait is one nanosecond.
  const auto wait = std::max(after, std::chrono::nanoseconds(1));
  if (fd_ < 0) {
    // No timerfd here: a monotonic timer is the next best thing.
    fallback_.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
    return;
  }
  itimerspec deadline{};
  deadline.it_value.tv_sec = time_t(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
  deadline.it_value.tv_nsec = long((wait % std::chrono::seconds(1)).count());
  ::timerfd_settime(fd_, 0, &deadline, nullptr);
}

void BootTimeExpiryTimer::cancel() {
  fire_ = nullptr;
  fallback_.stop();
  if (fd_ < 0) return;
  const itimerspec disarm{};
  ::timerfd_settime(fd_, 0, &disarm, nullptr);
}

void BootTimeExpiryTimer::expired() {
  if (fd_ >= 0) {
    uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != ssize_t(sizeof expirations)) return;
  }
  // Taken out first: the callback may start the next deadline.
  auto fire = std::move(fire_);
  fire_ = nullptr;
  if (fire) fire();
}
