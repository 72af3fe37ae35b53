// The floods' backoff: how the share follows the main thread's wait for a core, the kernel's
// count of that wait read for real, and the pieces a backed-off flood is handed over in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

#include "platform/terminal/flood_backoff.h"
#include "platform/terminal/pty_reader.h"

namespace {

using namespace std::chrono_literals;
using Span = FloodBackoff::Nanoseconds;

// A look `after` the one before, at which the main thread had waited `waited` of that time.
struct Look {
  Span after;
  Span waited;
  double factor;
};

void expectFactors(const std::vector<Look>& looks) {
  FloodBackoff backoff;
  Span wall = 1s, waited = 0s;
  EXPECT_DOUBLE_EQ(backoff.after(wall, waited), 1.0) << "the first look only starts the count";
  for (std::size_t i = 0; i < looks.size(); ++i) {
    wall += looks[i].after;
    waited += looks[i].waited;
    EXPECT_DOUBLE_EQ(backoff.after(wall, waited), looks[i].factor) << "look " << i + 1;
  }
}

}  // namespace

TEST(FloodBackoff, TheShareHalvesWhileTheMainThreadWaitsAndComesBackWhenItDoesNot) {
  expectFactors({
      {50ms, 5ms, 0.5},  // a tenth of the time waiting
      {50ms, 2ms, 0.25},
      {50ms, 1ms, 0.25 * 1.25},  // exactly the tolerated wait is tolerated
      {50ms, 0ms, 0.25 * 1.25 * 1.25},
      {50ms, 40ms, 0.25 * 1.25 * 1.25 / 2},
  });
  std::vector<Look> waiting(8, Look{60ms, 30ms, 0});
  double factor = 1;
  for (Look& look : waiting) look.factor = factor = std::max(FloodBackoff::kFloor, factor / 2);
  EXPECT_DOUBLE_EQ(waiting.back().factor, FloodBackoff::kFloor) << "never below the floor";
  std::vector<Look> recovering = waiting;
  for (int i = 0; i < 20; ++i) {
    factor = std::min(1.0, factor * FloodBackoff::kRecovery);
    recovering.push_back({50ms, 0ms, factor});
  }
  EXPECT_DOUBLE_EQ(recovering.back().factor, 1.0) << "and never above full speed";
  expectFactors(recovering);
}

TEST(FloodBackoff, LooksWithinAPeriodChangeNothingAndALongGapStartsAfresh) {
  expectFactors({
      {50ms, 25ms, 0.5},
      {10ms, 10ms, 0.5},  // too soon: the wait is counted at the next look
      {40ms, 0ms, 0.25},  // 10 ms of 50 waited
      {2s, 2s, 1.0},      // no flood looked for a long time: full speed again
      {50ms, 0ms, 1.0},
      {50ms, 25ms, 0.5},
  });
}

TEST(FloodBackoff, TheKernelCountsTheMainThreadsWaitWhileAnotherThreadHoldsItsCore) {
  const auto before = mainThreadRunQueueWait();
  ASSERT_TRUE(before.has_value()) << "the kernel counts no run-queue delay for the main thread";
  // The test runs on the process's main thread: share one core with a thread that never sleeps.
  cpu_set_t own;
  ASSERT_EQ(::pthread_getaffinity_np(::pthread_self(), sizeof own, &own), 0);
  int core = 0;
  while (!CPU_ISSET(core, &own)) ++core;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  ASSERT_EQ(::pthread_setaffinity_np(::pthread_self(), sizeof one, &one), 0);
  std::atomic<bool> stop = false;
  std::thread spinner([&] {
    ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
    while (!stop.load(std::memory_order_relaxed)) {
    }
  });
  const auto until = std::chrono::steady_clock::now() + 30s;
  bool grew = false;
  while (!grew && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
    grew = mainThreadRunQueueWait().value_or(Span(0)) - *before >= 5ms;
  }
  stop = true;
  spinner.join();
  ::pthread_setaffinity_np(::pthread_self(), sizeof own, &own);
  EXPECT_TRUE(grew) << "the main thread waited behind a busy thread on its core";
}

TEST(FloodBackoff, ABackedOffFloodIsHandedOverInSmallerPieces) {
  struct Case {
    double backoff;
    std::size_t piece;
  };
  for (const Case& c : {Case{1.0, PtyReader::kPacedPiece}, Case{0.5, PtyReader::kPacedPiece / 2},
                        Case{FloodBackoff::kFloor, PtyReader::kSmallestPacedPiece}, Case{0.001, PtyReader::kSmallestPacedPiece}}) {
    EXPECT_EQ(PtyReader::pacedPiece(c.backoff), c.piece) << c.backoff;
  }
}
