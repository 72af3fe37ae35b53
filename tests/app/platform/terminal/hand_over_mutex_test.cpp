// The busy thread of a HandOverMutex lets a waiting thread in between its turns.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/terminal/hand_over_mutex.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void busyFor(std::chrono::microseconds span) {
  const auto end = Clock::now() + span;
  while (Clock::now() < end) {
  }
}

}  // namespace

TEST(HandOverMutex, AWaitingThreadGetsInBetweenTheTurnsOfABusyOne) {
  HandOverMutex mutex;
  std::atomic<bool> stop = false;
  std::atomic<int> turns = 0;
  std::thread busy([&] {
    while (!stop) {
      {
        const std::lock_guard<HandOverMutex> hold(mutex);
        busyFor(2ms);
      }
      ++turns;
      mutex.yieldToWaiting();
    }
  });
  while (turns == 0) std::this_thread::yield();
  std::chrono::duration<double> longest{0};
  for (int i = 0; i < 40; ++i) {
    const auto start = Clock::now();
    {
      const std::lock_guard<HandOverMutex> hold(mutex);
      longest = std::max<std::chrono::duration<double>>(longest, Clock::now() - start);
    }
    std::this_thread::sleep_for(1ms);
  }
  stop = true;
  busy.join();
  // One turn is 2 ms; a waiter that only got in by luck would wait many turns now and then.
  EXPECT_LT(longest, 200ms);
}

TEST(HandOverMutex, IsRecursiveAndYieldingWithoutWaitersReturnsAtOnce) {
  HandOverMutex mutex;
  {
    const std::lock_guard<HandOverMutex> outer(mutex);
    const std::lock_guard<HandOverMutex> inner(mutex);
  }
  const auto start = Clock::now();
  mutex.yieldToWaiting();
  EXPECT_LT(Clock::now() - start, 100ms);
  std::thread other([&] { EXPECT_TRUE(mutex.try_lock()); mutex.unlock(); });
  other.join();
}

// A thread that may not wait asks instead: the busy one stands aside after its turn, so that a
// try shortly after succeeds; once had, the busy thread goes on at once.
TEST(HandOverMutex, AnAskingThreadNeverWaitsAndGetsInOnALaterTry) {
  HandOverMutex mutex;
  std::atomic<bool> stop = false;
  std::atomic<int> turns = 0;
  std::thread busy([&] {
    while (!stop) {
      {
        const std::lock_guard<HandOverMutex> hold(mutex);
        busyFor(5ms);
      }
      ++turns;
      mutex.yieldToWaiting();
    }
  });
  while (turns == 0) std::this_thread::yield();
  int refused = 0;
  for (int i = 0; i < 20; ++i) {
    const auto start = Clock::now();
    int tries = 0;
    while (true) {
      const auto tryStart = Clock::now();
      const bool got = mutex.tryLockOrAsk();
      EXPECT_LT(Clock::now() - tryStart, 2ms) << "a try never waits for the turn";
      ++tries;
      if (got) break;
      ++refused;
      std::this_thread::sleep_for(2ms);
    }
    mutex.unlock();
    // A turn is 5 ms: asked, the busy thread is out of the way by the end of it.
    EXPECT_LT(Clock::now() - start, 200ms) << tries << " tries";
    const int before = turns;
    ASSERT_TRUE([&] {
      const auto until = Clock::now() + 2s;
      while (turns == before && Clock::now() < until) std::this_thread::yield();
      return turns > before;
    }()) << "the busy thread goes on once the asking one had the mutex";
  }
  stop = true;
  busy.join();
  EXPECT_GT(refused, 0) << "the busy thread held the mutex for most of the time";
}
