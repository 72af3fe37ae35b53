// Slows the floods down while the main thread waits for a core.
//
// A flood costs more than its parsing: the program writing it and the kernel moving its lines
// through the terminal run at normal priority, several times the parsing's processor time for
// short lines, and they keep up with whatever is taken. FloodPace bounds the parsing; where the
// floods still fill every core, the main thread, which takes keys and paints, is left runnable
// but waiting. The kernel counts that wait for each thread (its run-queue delay), so the floods'
// share follows it: halved for each look that finds the main thread waited more than
// kToleratedWait of the time, raised again by kRecovery for each look that finds it did not.
// While the cores are free, nothing changes; a single flood on a quiet machine keeps its speed.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

class FloodBackoff {
 public:
  using Nanoseconds = std::chrono::nanoseconds;
  static constexpr Nanoseconds kPeriod = std::chrono::milliseconds(50);
  // A look long after the last (no flood was taken meanwhile) starts afresh at full speed.
  static constexpr Nanoseconds kStale = std::chrono::seconds(1);
  static constexpr double kToleratedWait = 0.02;
  static constexpr double kFloor = 1.0 / 16;
  static constexpr double kRecovery = 1.25;

  // Given the steady clock and the main thread's run-queue wait so far: the factor the floods'
  // share is taken at, in [kFloor, 1]. Looks closer together than kPeriod change nothing.
  double after(Nanoseconds wall, Nanoseconds waited);

 private:
  bool started_ = false;
  Nanoseconds lastWall_{0};
  Nanoseconds lastWaited_{0};
  double factor_ = 1.0;
};

// The time the process's main thread has spent runnable but waiting for a core, as the kernel
// counts it; none where the kernel does not.
std::optional<std::chrono::nanoseconds> mainThreadRunQueueWait();

// One backoff for the process. Any thread; the floods' sink threads ask between pieces, and at
// most one of them a period reads the main thread's wait.
class SharedFloodBackoff {
 public:
  static SharedFloodBackoff& shared();
  // The factor now, given the steady clock's time since its epoch.
  double factor(FloodBackoff::Nanoseconds now);

 private:
  std::mutex mutex_;
  FloodBackoff backoff_;
  std::atomic<double> factor_{1.0};
  std::atomic<FloodBackoff::Nanoseconds::rep> nextLook_{0};
};
