// One timerfd of a given clock under a QSocketNotifier, with a QTimer standing in when no timerfd
// can be made: the part the boot-time and wall-clock timers share. It holds one pending callback,
// taken out before it runs so that the callback may arm the next deadline.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/timerfd.h>

class TimerFd {
 public:
  // `acceptCancelled`: a read that fails with ECANCELED (the clock was set, only with
  // TFD_TIMER_CANCEL_ON_SET) still counts as an expiry.
  TimerFd(clockid_t clock, bool acceptCancelled);
  ~TimerFd();
  TimerFd(const TimerFd&) = delete;
  TimerFd& operator=(const TimerFd&) = delete;

  // Arms the descriptor with `flags`, or the stand-in after `fallbackWait` when there is none.
  void arm(const itimerspec& deadline, int flags, std::chrono::milliseconds fallbackWait, std::function<void()> fire);
  void disarm(int flags);
  bool isPending() const { return static_cast<bool>(fire_); }
  bool hasDescriptor() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  QTimer& fallback() { return fallback_; }

 private:
  void expired();

  int fd_ = -1;
  bool acceptCancelled_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer fallback_;  // only when no timerfd could be made
  std::function<void()> fire_;
};
