// Copies the agent's terminal output to the user's terminal on a thread of its own.
//
// A pseudo-terminal hands its reader at most about 4 KiB at a time, so 100 MB of output is some
// 25,000 chunks. The thread blocks in read and then in write: one wake-up and two system calls a
// chunk, where a poll loop pays a third call and a second wake-up, and its copying never waits on
// the keystrokes, signals and resizes the launcher's main loop handles.
#pragma once

#include <atomic>
#include <chrono>

class ScreenRelay {
 public:
  using Clock = std::chrono::steady_clock;

  // `notifyFd` is written one zero byte when the agent's terminal has closed (end of input or
  // an error on `master`): the main loop's wake-up.
  ScreenRelay(int master, int output, int notifyFd);
  ScreenRelay(const ScreenRelay&) = delete;
  ScreenRelay& operator=(const ScreenRelay&) = delete;

  // Starts the thread; detached, so the process may end while it waits for output.
  void start();
  // The agent's terminal has closed: no more output will come.
  bool closed() const { return closed_.load(std::memory_order_acquire); }
  // When the last chunk was written to the user's terminal (the start when none was).
  Clock::time_point lastOutput() const;

 private:
  void relay();

  int master_;
  int output_;
  int notifyFd_;
  std::atomic<bool> closed_{false};
  std::atomic<Clock::rep> lastOutput_;
};
