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
