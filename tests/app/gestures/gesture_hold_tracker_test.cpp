// Hold-to-fire: holds, the dropout grace, the validity rules and the cooldowns, as timed scripts.
#include <gtest/gtest.h>

#include "gestures/gesture_hold_tracker.h"

namespace {

constexpr GestureKind Up = GestureKind::thumbsUp, One = GestureKind::one, Two = GestureKind::two,
                      Three = GestureKind::three, None = GestureKind::none, Palm = GestureKind::palm;

// One update of a script: the pose at a time, and what the tracker should answer and show.
struct Step {
  GestureKind gesture;
  double at;
  std::optional<GestureKind> fires;
  GestureKind holding;
  double progress;
};

void play(GestureHoldTracker& tracker, const std::vector<Step>& steps, const char* name) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    EXPECT_EQ(tracker.updateForPermission(s.gesture, s.at), s.fires) << name << ", step " << i + 1;
    EXPECT_EQ(tracker.holdingGesture(), s.holding) << name << ", step " << i + 1;
    EXPECT_NEAR(tracker.holdProgress(), s.progress, 1e-9) << name << ", step " << i + 1;
  }
}

TEST(GestureHoldTrackerTest, PermissionScripts) {
  struct Script {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Script> scripts{
      {"a full hold fires once and shows no progress after",
       {{Up, 0, {}, Up, 0}, {Up, 1.0, {}, Up, 0.5}, {Up, 2.0, Up, None, 0}}},
      {"a dropout shorter than the grace is bridged",
       {{Up, 0, {}, Up, 0}, {Up, 1.0, {}, Up, 0.5}, {None, 1.3, {}, Up, 0.65}, {Up, 1.6, {}, Up, 0.8}, {Up, 2.0, Up, None, 0}}},
      {"an invalid pose within the grace is bridged like none",
       {{Up, 0, {}, Up, 0}, {Up, 1.0, {}, Up, 0.5}, {Palm, 1.3, {}, Up, 0.65}, {Up, 2.0, Up, None, 0}}},
      {"a dropout of 0.5 s ends the hold",
       {{Up, 0, {}, Up, 0}, {Up, 1.0, {}, Up, 0.5}, {None, 1.5, {}, None, 0}, {Up, 1.6, {}, Up, 0}, {Up, 2.0, {}, Up, 0.2}}},
      {"an invalid pose past the grace ends the hold",
       {{Up, 0, {}, Up, 0}, {Palm, 0.5, {}, None, 0}, {Up, 0.6, {}, Up, 0}}},
      {"switching pose mid-hold restarts at zero",
       {{One, 0, {}, One, 0}, {One, 1.0, {}, One, 0.5}, {Two, 1.2, {}, Two, 0}, {Two, 3.1, {}, Two, 0.95}, {Two, 3.2, Two, None, 0}}},
      {"the cooldown after a fire lasts exactly 1 s",
       {{Three, 0, {}, Three, 0}, {Three, 2.0, Three, None, 0}, {Three, 2.99, {}, None, 0}, {Three, 3.0, {}, Three, 0},
        {Three, 5.0, Three, None, 0}}},
      {"a pose that answers nothing never holds", {{GestureKind::five, 0, {}, None, 0}, {GestureKind::five, 3, {}, None, 0}}},
  };
  for (const Script& script : scripts) {
    GestureHoldTracker tracker(2.0, 1.0);
    play(tracker, script.steps, script.name);
  }
}

TEST(GestureHoldTrackerTest, HoldThenCooldown) {
  // Every pose but none counts here.
  const auto anyPose = [](GestureKind kind) { return kind != GestureKind::none; };
  GestureHoldTracker tracker(2.0, 1.0);
  EXPECT_FALSE(tracker.updateHolding(GestureKind::two, 0.0, anyPose));
  EXPECT_FALSE(tracker.updateHolding(GestureKind::two, 1.0, anyPose));
  EXPECT_EQ(tracker.holdingGesture(), GestureKind::two);
  EXPECT_DOUBLE_EQ(tracker.holdProgress(), 0.5);
  // A different pose starts over.
  EXPECT_FALSE(tracker.updateHolding(GestureKind::three, 1.5, anyPose));
  EXPECT_EQ(tracker.holdProgress(), 0);
  EXPECT_EQ(tracker.updateHolding(GestureKind::three, 3.5, anyPose), GestureKind::three);
  EXPECT_EQ(tracker.holdingGesture(), GestureKind::none);
  // Nothing during the cooldown, then a fresh hold.
  EXPECT_FALSE(tracker.updateHolding(GestureKind::three, 4.0, anyPose));
  EXPECT_EQ(tracker.holdProgress(), 0);
  EXPECT_FALSE(tracker.updateHolding(GestureKind::three, 4.6, anyPose));
  EXPECT_FALSE(tracker.updateHolding(GestureKind::three, 6.0, anyPose));
  EXPECT_EQ(tracker.updateHolding(GestureKind::three, 6.6, anyPose), GestureKind::three);
}

TEST(GestureHoldTrackerTest, ResetsAndCooldowns) {
  GestureHoldTracker tracker(2.0, 1.0);
  // reset() ends a cooldown at once.
  tracker.updateForPermission(Up, 0);
  ASSERT_EQ(tracker.updateForPermission(Up, 2.0), Up);
  tracker.reset();
  tracker.updateForPermission(Up, 2.1);
  EXPECT_EQ(tracker.holdingGesture(), Up);

  // resetWithCooldown: the tracker's own cooldown, or the one given.
  tracker.resetWithCooldown(std::nullopt, 10);
  tracker.updateForPermission(Up, 10.99);
  EXPECT_EQ(tracker.holdingGesture(), None);
  tracker.updateForPermission(Up, 11.0);
  EXPECT_EQ(tracker.holdingGesture(), Up);
  tracker.resetWithCooldown(5, 20);
  tracker.updateForPermission(Up, 24.9);
  EXPECT_EQ(tracker.holdingGesture(), None);
  tracker.updateForPermission(Up, 25.0);
  EXPECT_EQ(tracker.holdingGesture(), Up);
  // A reset also forgets the last valid pose: a dropout right after it is not bridged.
  tracker.reset();
  tracker.updateForPermission(None, 25.1);
  EXPECT_EQ(tracker.holdingGesture(), None);

  // A rule that accepts none never fires none from idle.
  const auto anything = [](GestureKind) { return true; };
  GestureHoldTracker idle(2.0, 1.0);
  for (double t : {0.0, 1.0, 2.0, 5.0}) EXPECT_FALSE(idle.updateHolding(None, t, anything)) << t;
  EXPECT_EQ(idle.holdProgress(), 0);
}

TEST(GestureHoldTrackerTest, QuestionRuleCountsTheOptions) {
  GestureHoldTracker tracker(2.0, 1.0);
  EXPECT_FALSE(tracker.updateForQuestion(Three, 2, 0));
  EXPECT_EQ(tracker.holdingGesture(), None);
  EXPECT_FALSE(tracker.updateForQuestion(Two, 2, 0.1));
  EXPECT_FALSE(tracker.updateForQuestion(Three, 2, 0.3));  // like a dropout: the hold of two runs on
  EXPECT_EQ(tracker.holdingGesture(), Two);
  EXPECT_NEAR(tracker.holdProgress(), 0.1, 1e-9);
  EXPECT_FALSE(tracker.updateForQuestion(Two, 2, 0.6));
  EXPECT_EQ(tracker.updateForQuestion(Two, 2, 2.1), Two);
  for (const auto& [count, kind, counts] : std::vector<std::tuple<int, GestureKind, bool>>{
           {0, One, false}, {-1, One, false}, {3, Three, true}, {3, GestureKind::four, false}, {9, GestureKind::five, true},
           {9, Up, false}}) {
    GestureHoldTracker fresh(2.0, 1.0);
    fresh.updateForQuestion(kind, count, 0);
    EXPECT_EQ(fresh.holdingGesture() == kind, counts) << count << " " << int(kind);
  }
}

TEST(GestureHoldTrackerTest, ObserversHearOnlyRealChanges) {
  GestureHoldTracker tracker(2.0, 1.0);
  int changes = 0;
  QObject::connect(&tracker, &GestureHoldTracker::changed, [&] { ++changes; });
  tracker.updateForPermission(None, 0);
  tracker.reset();
  EXPECT_EQ(changes, 0);
  tracker.updateForPermission(Up, 0);
  EXPECT_EQ(changes, 1);
  tracker.updateForPermission(Up, 0);
  EXPECT_EQ(changes, 1);
  tracker.updateForPermission(Up, 1);
  EXPECT_EQ(changes, 2);
}

}  // namespace
