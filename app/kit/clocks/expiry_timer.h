// The one pending deadline of the sleep guard's hold. The real one is a precise single-shot QTimer,
// which on Linux runs on CLOCK_MONOTONIC like the guard's clock, so a suspend never wakes it early.
#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

class ExpiryTimer {
 public:
  virtual ~ExpiryTimer() = default;
  // Replaces any pending deadline with one `after` from now.
  virtual void start(std::chrono::nanoseconds after, std::function<void()> fire) = 0;
  virtual void cancel() = 0;
  virtual bool isPending() const = 0;
};

class MonotonicExpiryTimer : public ExpiryTimer {
 public:
  MonotonicExpiryTimer();
  void start(std::chrono::nanoseconds after, std::function<void()> fire) override;
  void cancel() override;
  bool isPending() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> fire_;
};
