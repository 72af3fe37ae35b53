// A recursive mutex for state that one thread takes again and again in short turns (a terminal
// fed a flood of output) while others read it now and then. A plain mutex lets the busy thread
// win nearly every race for it, starving the readers; here the busy thread calls
// yieldToWaiting() between its turns and lets any waiting thread in first.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

class HandOverMutex {
 public:
  // How long a waiting thread tries again before it sleeps on the lock: about one turn of the
  // busy thread. Sleeping costs a wake-up, which on a loaded machine is a wait in the run queue
  // far longer than the turn itself.
  static constexpr std::chrono::microseconds kSpin{200};
  // The longest a busy thread stands aside for one that asked (see tryLockOrAsk).
  static constexpr std::chrono::milliseconds kStandAside{20};

  void lock() {
    waiting_.fetch_add(1, std::memory_order_acq_rel);
    if (!spinFor()) mutex_.lock();
    waiting_.fetch_sub(1, std::memory_order_acq_rel);
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

  // For a thread that must not wait (the main thread): takes the mutex if it is free; otherwise
  // asks the busy thread to stand aside after its current turn and returns false, so that the
  // caller's next try, shortly after, finds it free. A busy thread that loses the processor in
  // the middle of a turn then holds up nobody.
  bool tryLockOrAsk() {
    if (mutex_.try_lock()) {
      taken_.fetch_add(1, std::memory_order_acq_rel);
      return true;
    }
    asked_.store(true, std::memory_order_release);
    return false;
  }

  // Called without holding the mutex: returns once no other thread is waiting to take it.
  // The wait lasts as long as a waiting thread takes to wake up and take it.
  void yieldToWaiting() {
    while (waiting_.load(std::memory_order_acquire) > 0) std::this_thread::yield();
    if (!asked_.exchange(false, std::memory_order_acq_rel)) return;
    // Asked by a thread that tries again later: stand aside until it has had the mutex, or
    // for at most kStandAside when it no longer wants it.
    const unsigned before = taken_.load(std::memory_order_acquire);
    const auto until = std::chrono::steady_clock::now() + kStandAside;
    while (taken_.load(std::memory_order_acquire) == before && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }

 private:
  bool spinFor() {
    if (mutex_.try_lock()) return true;
    const auto until = std::chrono::steady_clock::now() + kSpin;
    do {
      for (int i = 0; i < 64; ++i) spinPause();
      if (mutex_.try_lock()) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }
  static void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }

  std::recursive_mutex mutex_;
  std::atomic<int> waiting_{0};
  std::atomic<bool> asked_{false};
  std::atomic<unsigned> taken_{0};
};
