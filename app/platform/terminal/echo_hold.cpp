#include "platform/terminal/echo_hold.h"

EchoHold& EchoHold::shared() {
  static EchoHold hold;
  return hold;
}

void EchoHold::hold(const void* awaited) {
  const std::lock_guard<std::mutex> lock(mutex_);
  awaited_.store(awaited, std::memory_order_release);
  until_ = Clock::now() + longest_;
}

void EchoHold::answered(const void* from) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (from != awaited_.load(std::memory_order_relaxed)) return;
    awaited_.store(nullptr, std::memory_order_release);
  }
  released_.notify_all();
}

void EchoHold::waitWhileHeld(const std::atomic<bool>& stop) {
  // No hold on: a hold that begins just after this look lets one more piece through.
  if (awaited_.load(std::memory_order_acquire) == nullptr) return;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop.load(std::memory_order_acquire) && heldLocked(Clock::now())) {
    waiting_.fetch_add(1, std::memory_order_acq_rel);
    released_.wait_until(lock, until_);
    waiting_.fetch_sub(1, std::memory_order_acq_rel);
  }
}

void EchoHold::wake() {
  { const std::lock_guard<std::mutex> lock(mutex_); }
  released_.notify_all();
}

bool EchoHold::held() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return heldLocked(Clock::now());
}
