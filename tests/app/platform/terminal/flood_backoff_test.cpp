// The floods' backoff: how the share follows the main thread's wait for a core, the kernel's
// count of that wait read for real, and the pieces a backed-off flood is handed over in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/flood_backoff.h"
#include "platform/terminal/pty_reader.h"
#include "support/reader_pipe.h"
#include "support/spinning_sink.h"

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

// Keeps the calling thread on one core with a thread that never sleeps there, until destroyed.
class SharedCore {
 public:
  SharedCore() {
    ::pthread_getaffinity_np(::pthread_self(), sizeof own_, &own_);
    int core = 0;
    while (!CPU_ISSET(core, &own_)) ++core;
    CPU_ZERO(&one_);
    CPU_SET(core, &one_);
    pinned_ = ::pthread_setaffinity_np(::pthread_self(), sizeof one_, &one_) == 0;
    spinner_ = std::thread([this] {
      ::pthread_setaffinity_np(::pthread_self(), sizeof one_, &one_);
      while (!stop_.load(std::memory_order_relaxed)) {
      }
    });
  }
  ~SharedCore() {
    stop_ = true;
    spinner_.join();
    ::pthread_setaffinity_np(::pthread_self(), sizeof own_, &own_);
  }
  bool pinned() const { return pinned_; }

 private:
  cpu_set_t own_{};
  cpu_set_t one_{};
  bool pinned_ = false;
  std::atomic<bool> stop_ = false;
  std::thread spinner_;
};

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
  // The test runs on the process's main thread.
  bool grew = false;
  {
    SharedCore core;
    ASSERT_TRUE(core.pinned());
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!grew && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
      grew = mainThreadRunQueueWait().value_or(Span(0)) - *before >= 5ms;
    }
  }
  EXPECT_TRUE(grew) << "the main thread waited behind a busy thread on its core";
}

// A real reader on a pipe that never runs dry, its sink spinning over every byte: while the main
// thread waits for its core, the flood's sink takes no more than its backed-off share.
TEST(FloodBackoff, AFloodTakesLessOfACoreWhileTheMainThreadWaitsForOne) {
  testenv::ReaderPipe pipe;
  ASSERT_GE(pipe.write, 0);
  const double share = PtyReader::floodShare(1);
  std::atomic<bool> stopWriting = false, measuring = false;
  testenv::SpinningSink sink;
  std::thread writer([&] {
    const std::string block(16 * 1024, 'y');
    while (!stopWriting) {
      pollfd out{pipe.write, POLLOUT, 0};
      if (::poll(&out, 1, 10) <= 0) continue;
      const ssize_t ignored = ::write(pipe.write, block.data(), block.size());
      (void)ignored;
    }
  });
  auto reader = std::make_unique<PtyReader>(pipe.read, [] {}, [&](const char* data, std::size_t n) {
    sink.take(data, n, measuring);
  });
  const auto spinUntil = [](const auto& condition, std::chrono::seconds longest) {
    const auto until = std::chrono::steady_clock::now() + longest;
    while (!condition() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    return condition();
  };
  bool backedOff = false;
  {
    SharedCore core;
    ASSERT_TRUE(core.pinned());
    // The main thread stays runnable, and so waits behind the spinner, until the end.
    backedOff = spinUntil([] { return SharedFloodBackoff::shared().factor(std::chrono::steady_clock::now().time_since_epoch()) ==
                                       FloodBackoff::kFloor; }, 30s);
    measuring = backedOff;
    if (backedOff) spinUntil([&] { return sink.countedWall() >= 2s; }, 60s);
  }
  stopWriting = true;
  writer.join();
  reader.reset();
  ASSERT_TRUE(backedOff) << "the floods backed off as far as they go";
  ASSERT_GT(sink.countedWall(), 500ms) << "the flood kept coming";
  const double taken = sink.shareOfACore();
  EXPECT_LE(taken, share * FloodBackoff::kFloor * 1.5 + 0.02) << "its share " << share << " of a core";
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
