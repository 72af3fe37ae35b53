// A deadline that counts the time the machine spends suspended: a timerfd on CLOCK_BOOTTIME
// under a QSocketNotifier. A poll loop that sleeps on it wakes on time after a resume, where a
// CLOCK_MONOTONIC timer would still wait out the part of its sleep spent in suspend.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "kit/clocks/expiry_timer.h"

class BootTimeExpiryTimer : public ExpiryTimer {
 public:
  BootTimeExpiryTimer();
  ~BootTimeExpiryTimer() override;
  void start(std::chrono::nanoseconds after, std::function<void()> fire) override;
  void cancel() override;
  bool isPending() const override { return static_cast<bool>(fire_); }
  // The timerfd (for its /proc fdinfo), -1 when it could not be made.
  int descriptor() const { return fd_; }

 private:
  void expired();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer fallback_;  // only when no timerfd could be made
  std::function<void()> fire_;
};
