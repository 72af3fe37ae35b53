// The busy thread of a HandOverMutex lets a waiting thread in between its turns.
#include <sys/resource.h>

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

// Times this thread gave up the processor of its own accord (slept or waited on a lock). Being
// preempted on a busy machine is not counted, so "did not wait" holds however loaded it is.
long voluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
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
  int longest = 0;
  for (int i = 0; i < 40; ++i) {
    const int before = turns;
    {
      const std::lock_guard<HandOverMutex> hold(mutex);
      longest = std::max(longest, turns - before);
    }
    std::this_thread::sleep_for(1ms);
  }
  stop = true;
  busy.join();
  // In by the end of the turn it arrived in, or the next one when it came just as a turn
  // began; a waiter that only got in by luck would wait many turns now and then. Counted in
  // turns, so a busy machine that stretches them changes nothing.
  EXPECT_LE(longest, 3) << "turns of the busy thread before the waiter got in";
}

TEST(HandOverMutex, IsRecursiveAndYieldingWithoutWaitersReturnsAtOnce) {
  HandOverMutex mutex;
  {
    const std::lock_guard<HandOverMutex> outer(mutex);
    const std::lock_guard<HandOverMutex> inner(mutex);
  }
  const long switches = voluntarySwitches();
  mutex.yieldToWaiting();
  EXPECT_EQ(voluntarySwitches(), switches) << "stood aside with nobody asking";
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
    const int turnsAtStart = turns;
    int tries = 0;
    while (true) {
      const long switches = voluntarySwitches();
      const bool got = mutex.tryLockOrAsk();
      EXPECT_EQ(voluntarySwitches(), switches) << "a try never waits for the turn";
      ++tries;
      if (got) break;
      ++refused;
      std::this_thread::sleep_for(2ms);
    }
    // Asked, the busy thread is out of the way by the end of its turn. A try that comes after
    // the 20 ms it stands aside (a busy machine) asks again at the next turn; an ask that did
    // nothing would leave only the instant between two turns, missed for dozens of turns.
    EXPECT_LE(turns - turnsAtStart, 20) << tries << " tries";
    mutex.unlock();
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
