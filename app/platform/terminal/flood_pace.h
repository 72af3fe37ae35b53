// Keeps a thread that handles a flood of terminal output to a share of one core: a bucket of
// processor time that wall time refills at `share` and the thread's own work drains. The bucket
// holds at most kBurst, so a pause does not buy an unbounded burst afterwards.
//
// A flood's output costs more than its parsing: the program writing it and the kernel moving it
// through the terminal run at normal priority, and they write only as fast as the output is
// taken. Many floods taken at full speed fill every core with that work, and the main thread and
// the terminal being typed into wait for a processor. Pacing the taking paces the writers too.
#pragma once

#include <algorithm>
#include <chrono>

class FloodPace {
 public:
  using Nanoseconds = std::chrono::nanoseconds;
  static constexpr Nanoseconds kBurst = std::chrono::milliseconds(20);

  // After a piece of work: how long to rest before the next one, given the steady clock and the
  // thread's processor time now, and the share of a core allowed (0 < share <= 1).
  Nanoseconds after(Nanoseconds wall, Nanoseconds processor, double share) {
    if (!started_) {
      started_ = true;
      lastWall_ = wall;
      lastProcessor_ = processor;
      return Nanoseconds(0);
    }
    const double refill = static_cast<double>((wall - lastWall_).count()) * share;
    bucket_ = std::min(static_cast<double>(kBurst.count()), bucket_ + refill);
    bucket_ -= static_cast<double>((processor - lastProcessor_).count());
    lastWall_ = wall;
    lastProcessor_ = processor;
    if (bucket_ >= 0) return Nanoseconds(0);
    return Nanoseconds(static_cast<long long>(-bucket_ / share));
  }

 private:
  bool started_ = false;
  Nanoseconds lastWall_{0};
  Nanoseconds lastProcessor_{0};
  double bucket_ = static_cast<double>(kBurst.count());
};
