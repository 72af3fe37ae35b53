// A terminal's sink that would take a whole core: it spins over every byte it is handed, as a slow
// parser would, and measures the share of a core its thread took from the piece it starts
// counting at to the last one.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <ctime>

namespace testenv {

class SpinningSink {
 public:
  // Spins over the piece; from the first piece handed over with `startHere`, every piece counts.
  void take(const char* data, std::size_t length, bool startHere) {
    volatile unsigned sum = 0;
    for (std::size_t k = 0; k < length; ++k)
      for (int spin = 0; spin < 20; ++spin) sum = sum + static_cast<unsigned char>(data[k]) + spin;
    if (!counting_ && !startHere) return;
    const long long wall = nanos(CLOCK_MONOTONIC), cpu = nanos(CLOCK_THREAD_CPUTIME_ID);
    if (!counting_) {
      firstWall_ = wall;
      firstCpu_ = cpu;
      counting_ = true;
    }
    lastWall_ = wall;
    lastCpu_ = cpu;
  }

  bool counting() const { return counting_; }
  std::chrono::nanoseconds countedWall() const { return std::chrono::nanoseconds(lastWall_ - firstWall_); }
  // The processor time taken over the wall time counted.
  double shareOfACore() const {
    return static_cast<double>(lastCpu_ - firstCpu_) / static_cast<double>(lastWall_ - firstWall_);
  }

 private:
  static long long nanos(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
  }

  std::atomic<bool> counting_ = false;
  std::atomic<long long> firstWall_ = 0, firstCpu_ = 0, lastWall_ = 0, lastCpu_ = 0;
};

}  // namespace testenv
