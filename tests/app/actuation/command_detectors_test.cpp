#include <gtest/gtest.h>

#include "actuation/command_tap_detector.h"
#include "actuation/double_command_detector.h"
#include "platform/input/modifier_flags.h"

namespace {

using namespace ModifierFlags;
constexpr std::uint64_t leftDown = ctrl | leftCtrl;
constexpr std::uint64_t rightDown = ctrl | rightCtrl;
constexpr std::uint64_t bothDown = ctrl | leftCtrl | rightCtrl;

struct ManualClock {
  double now = 100.0;
  std::function<double()> fn() {
    return [this] { return now; };
  }
};

}  // namespace

TEST(DoubleCommandDetector, FiresOnceWhenTheFirstOfTwoKeysIsLetGo) {
  ManualClock clock;
  DoubleCommandDetector detector(0.8, clock.fn());
  EXPECT_FALSE(detector.flagsChanged(leftDown));
  clock.now += 0.5;
  EXPECT_FALSE(detector.flagsChanged(bothDown));
  EXPECT_TRUE(detector.flagsChanged(leftDown));  // right released
  EXPECT_FALSE(detector.flagsChanged(0));        // left released afterwards: no second fire
  // And the next attempt works from idle.
  EXPECT_FALSE(detector.flagsChanged(rightDown));
  EXPECT_FALSE(detector.flagsChanged(bothDown));
  EXPECT_TRUE(detector.flagsChanged(0));  // both let go at once
}

TEST(DoubleCommandDetector, SpoiledAttemptsNeverFire) {
  struct Case {
    const char* name;
    std::function<void(DoubleCommandDetector&, ManualClock&)> spoil;
  };
  const Case cases[] = {
      {"second key after the window",
       [](DoubleCommandDetector& d, ManualClock& c) {
         d.flagsChanged(leftDown);
         c.now += 0.81;
         d.flagsChanged(bothDown);
       }},
      {"both keys in one change",
       [](DoubleCommandDetector& d, ManualClock&) { d.flagsChanged(bothDown); }},
      {"a key typed between the presses",
       [](DoubleCommandDetector& d, ManualClock&) {
         d.flagsChanged(leftDown);
         d.keyDown();
         d.flagsChanged(bothDown);
       }},
      {"shift during the attempt",
       [](DoubleCommandDetector& d, ManualClock&) {
         d.flagsChanged(leftDown);
         d.flagsChanged(bothDown | shift);
         d.flagsChanged(bothDown);
       }},
      {"fn during the attempt",
       [](DoubleCommandDetector& d, ManualClock&) {
         d.flagsChanged(leftDown | function);
         d.flagsChanged(bothDown);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    DoubleCommandDetector detector(0.8, clock.fn());
    c.spoil(detector, clock);
    EXPECT_FALSE(detector.flagsChanged(leftDown));
    EXPECT_FALSE(detector.flagsChanged(0));
    // Releasing both keys always returns to idle: a clean attempt fires again.
    detector.flagsChanged(leftDown);
    detector.flagsChanged(bothDown);
    EXPECT_TRUE(detector.flagsChanged(rightDown));
  }
}

TEST(CommandTapDetector, TwoQuickTapsFireAndAThirdStartsANewPair) {
  ManualClock clock;
  CommandTapDetector detector(0.4, 0.35, clock.fn());
  auto tap = [&](double held, std::uint64_t down = leftDown) {
    bool fired = detector.flagsChanged(down);
    clock.now += held;
    fired = detector.flagsChanged(0) || fired;
    return fired;
  };
  EXPECT_FALSE(tap(0.1));
  clock.now += 0.2;
  EXPECT_TRUE(tap(0.1, rightDown));  // either key for either tap
  clock.now += 0.1;
  EXPECT_FALSE(tap(0.1));  // a third tap starts a new pair
  clock.now += 0.2;
  EXPECT_TRUE(tap(0.1));
}

TEST(CommandTapDetector, ReleasesTooFarApartTooLongOrSpoiledDoNotPair) {
  ManualClock clock;
  CommandTapDetector detector(0.4, 0.35, clock.fn());
  auto tap = [&](double held, std::uint64_t extra = 0) {
    bool fired = detector.flagsChanged(leftDown | extra);
    clock.now += held;
    fired = detector.flagsChanged(extra) || fired;
    if (extra) fired = detector.flagsChanged(0) || fired;
    return fired;
  };
  // Second release 0.41 s after the first: no fire; a third within 0.4 s of the second fires.
  EXPECT_FALSE(tap(0.1));
  clock.now += 0.31;
  EXPECT_FALSE(tap(0.1));
  clock.now += 0.3;
  EXPECT_TRUE(tap(0.1));

  // A tap held 0.36 s is no tap: the pair restarts.
  EXPECT_FALSE(tap(0.1));
  clock.now += 0.05;
  EXPECT_FALSE(tap(0.36));
  clock.now += 0.05;
  EXPECT_FALSE(tap(0.1));

  // Shift while tapping.
  clock.now += 1;
  EXPECT_FALSE(tap(0.1, shift));
  clock.now += 0.1;
  EXPECT_FALSE(tap(0.1, shift));
}

TEST(CommandTapDetector, AKeyTypedWithCommandOrBetweenTapsBreaksThePair) {
  ManualClock clock;
  CommandTapDetector detector(0.4, 0.35, clock.fn());
  // Command-C, then a tap.
  detector.flagsChanged(leftDown);
  detector.keyDown();
  clock.now += 0.1;
  EXPECT_FALSE(detector.flagsChanged(0));
  clock.now += 0.1;
  detector.flagsChanged(leftDown);
  clock.now += 0.1;
  EXPECT_FALSE(detector.flagsChanged(0));
  // Valid tap, a key typed, valid tap.
  clock.now += 1;
  detector.flagsChanged(leftDown);
  clock.now += 0.1;
  detector.flagsChanged(0);
  detector.keyDown();
  detector.flagsChanged(leftDown);
  clock.now += 0.1;
  EXPECT_FALSE(detector.flagsChanged(0));
}
