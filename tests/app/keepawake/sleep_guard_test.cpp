// The sleep guard's credit over a fake clock and deadline, a fake power source and the real
// coordinator on logging assertion backends.
#include <gtest/gtest.h>

#include "app/keepawake/keepawake_fakes.h"

using namespace std::chrono_literals;

namespace {

class SleepGuardTest : public ::testing::Test, protected keepawaketest::KeepAwakeRig {
 protected:
  bool systemHeld() const { return coordinator->systemAssertion().isHeld(); }
};

TEST_F(SleepGuardTest, AFreshGuardHoldsNothingAndWatchesThePowerSource) {
  EXPECT_TRUE(power->watching);
  EXPECT_EQ(guard->remainingSeconds(), 0);
  EXPECT_FALSE(guard->isHolding());
  clock.advance(1h);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(SleepGuardTest, TheCreditIsLimitedToZeroAndTheCapOfThePowerSource) {
  struct Case {
    bool onAC;
    int asked;
    int credit;
  };
  for (const Case& c : {Case{true, -5, 0}, Case{true, 5000, 3600}, Case{false, 5000, 1800}, Case{false, 600, 600},
                        Case{true, 0, 0}}) {
    power->onAC = c.onAC;
    guard->setCredit(c.asked);
    EXPECT_EQ(guard->remainingSeconds(), c.credit) << c.asked;
    EXPECT_EQ(guard->isHolding(), c.credit > 0) << c.asked;
    EXPECT_EQ(systemHeld(), c.credit > 0) << c.asked;
  }
}

TEST_F(SleepGuardTest, ACreditRunsDownAndEndsTheHoldWhenUsedUp) {
  guard->setCredit(60);
  clock.advanceSeconds(20.4);
  EXPECT_EQ(guard->remainingSeconds(), 40);
  EXPECT_TRUE(systemHeld());
  clock.advanceSeconds(39.5);
  EXPECT_TRUE(systemHeld());
  clock.advanceSeconds(0.2);
  EXPECT_FALSE(systemHeld());
  EXPECT_EQ(guard->remainingSeconds(), 0);
  EXPECT_EQ(log, QStringList({"system hold", "system release"}));
}

TEST_F(SleepGuardTest, AnEarlyDeadlineFindsTheRestAndRearms) {
  // The suspending clock stood still while the machine slept; a deadline that fires early
  // (a clock that counted the sleep) finds credit left and waits for the rest.
  guard->setCredit(60);
  clock.advance(20s);
  timer->fireEarly();
  EXPECT_TRUE(systemHeld());
  EXPECT_TRUE(timer->isPending());
  EXPECT_EQ(timer->due(), clock.now() + 40s);
  clock.advance(40s);
  EXPECT_FALSE(systemHeld());
}

TEST_F(SleepGuardTest, BatteryCutsTheCreditAndMainsDoesNotRestoreIt) {
  guard->setCredit(3600);
  clock.advance(600s);
  power->switchTo(false);
  EXPECT_EQ(guard->remainingSeconds(), 1800);
  EXPECT_TRUE(systemHeld());
  power->switchTo(true);
  EXPECT_EQ(guard->remainingSeconds(), 1800);
  clock.advance(1800s);
  EXPECT_FALSE(systemHeld());
  EXPECT_EQ(log, QStringList({"system hold", "system release"}));
}

TEST_F(SleepGuardTest, TheLockPausesTheCreditWithoutAGapInTheAssertion) {
  guard->setCredit(1200);
  clock.advance(100s);
  coordinator->setLocked(true);
  EXPECT_TRUE(guard->isPausedByLock());
  EXPECT_FALSE(guard->isHolding());
  EXPECT_EQ(guard->remainingSeconds(), 1100);
  clock.advance(30min);
  EXPECT_EQ(guard->remainingSeconds(), 1100);
  coordinator->setLocked(false);
  EXPECT_TRUE(guard->isHolding());
  clock.advance(1099s);
  EXPECT_TRUE(systemHeld());
  clock.advance(1s);
  EXPECT_FALSE(systemHeld());
  // One system hold for the whole time: the lock took over and handed back without a gap.
  EXPECT_EQ(log, QStringList({"system hold", "system release"}));
}

TEST_F(SleepGuardTest, ALoweredCreditEndsAtItsOwnDeadline) {
  guard->setCredit(3600);
  clock.advance(10s);
  guard->setCredit(300);
  clock.advance(299s);
  EXPECT_TRUE(systemHeld());
  clock.advance(1s);
  EXPECT_FALSE(systemHeld());
}

TEST_F(SleepGuardTest, PausingTwiceSettlesOnceAndUnpausingAnIdleGuardDoesNothing) {
  guard->setPausedByLock(false);
  EXPECT_TRUE(log.isEmpty());
  guard->setCredit(600);
  clock.advanceSeconds(10.7);
  guard->setPausedByLock(true);
  clock.advance(100s);
  guard->setPausedByLock(true);
  EXPECT_EQ(guard->remainingSeconds(), 590);
  guard->setPausedByLock(false);
  EXPECT_EQ(guard->remainingSeconds(), 590);
}

TEST_F(SleepGuardTest, AfterBothShutdownsNothingIsHeldOrWatched) {
  guard->setCredit(600);
  coordinator->setLocked(true);
  coordinator->shutdown();
  guard->shutdown();
  EXPECT_FALSE(coordinator->systemAssertion().isWanted());
  EXPECT_FALSE(power->watching);
  EXPECT_FALSE(timer->isPending());
  // The credit is not reset, and a power change no longer reaches the guard.
  EXPECT_GT(guard->remainingSeconds(), 0);
  power->onAC = false;
  power->onChange();
  EXPECT_EQ(guard->remainingSeconds(), 600);
}

}  // namespace
