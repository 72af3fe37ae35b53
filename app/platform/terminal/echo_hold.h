// Keeps the terminal being typed into ahead of the floods: once a key is written to a quiet
// terminal, the readers of flooding terminals hold off reading until that terminal's output (its
// echo) has been read, handed over and painted, kLongest at most. Many floods outnumber the cores
// with the programs that write them and the kernel work that moves their output, all at normal
// priority; while they are not read, those programs wait on their full terminals and leave the
// cores to the typed terminal's program, its output's way through the kernel, its reader and the
// main thread. Ending the hold as soon as the echo is read would wake every flood just as the
// echo is parsed and painted.
//
// Shared by every reader of the process; any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class EchoHold {
 public:
  using Clock = std::chrono::steady_clock;
  // The longest a key holds the floods: the echo of a busy program may come late, or never.
  static constexpr std::chrono::milliseconds kLongest{20};

  static EchoHold& shared();

  // How long a hold lasts without an answer (kLongest unless set, as tests do).
  void setLongest(std::chrono::milliseconds longest) {
    const std::lock_guard<std::mutex> lock(mutex_);
    longest_ = longest;
  }

  // Something was typed into the terminal read by `awaited`: floods hold off until it answers.
  void hold(const void* awaited);
  // The output of the terminal read by `from` has been shown: it ends the hold if it was the one
  // awaited.
  void answered(const void* from);
  bool awaits(const void* reader) const { return awaited_.load(std::memory_order_acquire) == reader; }
  // A flood's reader: returns once no hold is on, or `stop` is set (after a wake()).
  void waitWhileHeld(const std::atomic<bool>& stop);
  // Wakes the waiting readers so that they look at their `stop` again.
  void wake();

  bool held() const;
  // Readers waiting in waitWhileHeld now.
  int waiting() const { return waiting_.load(std::memory_order_acquire); }

 private:
  bool heldLocked(Clock::time_point now) const {
    return awaited_.load(std::memory_order_relaxed) != nullptr && now < until_;
  }

  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::chrono::milliseconds longest_ = kLongest;
  // Written under the mutex; read without it where a reader only asks whether any hold is on, so
  // that flooding readers take no process-wide lock for each read while nothing is typed.
  std::atomic<const void*> awaited_ = nullptr;
  Clock::time_point until_{};
  std::atomic<int> waiting_{0};
};
