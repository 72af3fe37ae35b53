// A recursive mutex for state that one thread takes again and again in short turns (a terminal
// fed a flood of output) while others read it now and then. A plain mutex lets the busy thread
// win nearly every race for it, starving the readers; here the busy thread calls
// yieldToWaiting() between its turns and lets any waiting thread in first.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class HandOverMutex {
 public:
  void lock() {
    waiting_.fetch_add(1, std::memory_order_acq_rel);
    mutex_.lock();
    waiting_.fetch_sub(1, std::memory_order_acq_rel);
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

  // Called without holding the mutex: returns once no other thread is waiting to take it.
  // The wait lasts as long as a waiting thread takes to wake up and take it.
  void yieldToWaiting() {
    while (waiting_.load(std::memory_order_acquire) > 0) std::this_thread::yield();
  }

 private:
  std::recursive_mutex mutex_;
  std::atomic<int> waiting_{0};
};
