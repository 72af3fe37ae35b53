// A clock that moves only when a test says so, and deadlines on it that fire as it passes them:
// for code that takes a MonotonicClock and ExpiryTimers.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "kit/clocks/expiry_timer.h"
#include "kit/clocks/monotonic_clock.h"

namespace testclock {

class FakeClock;

class FakeTimer : public ExpiryTimer {
 public:
  explicit FakeTimer(FakeClock& clock) : clock_(clock) {}
  ~FakeTimer() override;
  void start(std::chrono::nanoseconds after, std::function<void()> fire) override;
  void cancel() override { fire_ = nullptr; }
  bool isPending() const override { return static_cast<bool>(fire_); }
  std::chrono::nanoseconds due() const { return due_; }
  // Fires now, whatever the deadline (a timer that wakes early).
  void fireEarly() {
    auto fire = std::move(fire_);
    fire_ = nullptr;
    if (fire) fire();
  }

 private:
  friend class FakeClock;
  FakeClock& clock_;
  std::chrono::nanoseconds due_{0};
  std::function<void()> fire_;
};

class FakeClock {
 public:
  std::chrono::nanoseconds now() const { return now_; }
  // Moves on, firing each deadline passed on the way at its own time, in order.
  void advance(std::chrono::nanoseconds span) {
    const auto end = now_ + span;
    for (;;) {
      FakeTimer* next = nullptr;
      for (FakeTimer* timer : timers_)
        if (timer->isPending() && timer->due_ <= end && (!next || timer->due_ < next->due_)) next = timer;
      if (!next) break;
      now_ = std::max(now_, next->due_);
      next->fireEarly();
    }
    now_ = end;
  }
  void advanceSeconds(double seconds) {
    advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
  }
  // A timer on this clock; the caller owns it, the clock only watches it while it lives.
  std::unique_ptr<FakeTimer> makeTimer() {
    auto timer = std::make_unique<FakeTimer>(*this);
    timers_.push_back(timer.get());
    return timer;
  }
  void forget(FakeTimer* timer) { std::erase(timers_, timer); }

 private:
  std::chrono::nanoseconds now_{std::chrono::hours(1)};
  std::vector<FakeTimer*> timers_;
};

inline FakeTimer::~FakeTimer() { clock_.forget(this); }

inline void FakeTimer::start(std::chrono::nanoseconds after, std::function<void()> fire) {
  due_ = clock_.now() + after;
  fire_ = std::move(fire);
}

// The MonotonicClock face of a FakeClock the test keeps.
class ClockView : public MonotonicClock {
 public:
  explicit ClockView(const FakeClock& clock) : clock_(clock) {}
  std::chrono::nanoseconds now() const override { return clock_.now(); }

 private:
  const FakeClock& clock_;
};

}  // namespace testclock
