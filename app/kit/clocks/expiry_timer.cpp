#include "kit/clocks/expiry_timer.h"

#include <QObject>

MonotonicExpiryTimer::MonotonicExpiryTimer() {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // Taken out first: the callback may start the next deadline.
    auto fire = std::move(fire_);
    fire_ = nullptr;
    if (fire) fire();
  });
}

void MonotonicExpiryTimer::start(std::chrono::nanoseconds after, std::function<void()> fire) {
  fire_ = std::move(fire);
  // Rounded up to whole milliseconds so the deadline never fires before it is due.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(after, std::chrono::nanoseconds(0)));
  timer_.start(ms);
}

void MonotonicExpiryTimer::cancel() {
  timer_.stop();
  fire_ = nullptr;
}
