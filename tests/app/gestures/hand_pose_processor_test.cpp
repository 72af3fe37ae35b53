// The per-frame pipeline with an injected clock: throttle, smoothing, the target gate and what
// each frame reports.
#include <gtest/gtest.h>

#include "gestures/generated_camera_source.h"
#include "gestures/gesture_roi.h"
#include "gestures/hand_pose_processor.h"
#include "posed_hand_detector.h"
#include "stepped_clock.h"
#include "synthetic_hands.h"

namespace {

constexpr GestureKind A = GestureKind::two, B = GestureKind::three, C = GestureKind::fist, N = GestureKind::none;

// Inside the default target once mirrored: (1 - 0.5, 1 - 0.7) = (0.5, 0.3).
constexpr QPointF kInside{0.5, 0.7};
constexpr QPointF kOutside{0.1, 0.1};

class ProcessorTest : public ::testing::Test {
 protected:
  CameraFrame frame(bool front = true) const { return GeneratedCameraSource::plainFrame(QSize(32, 24), front); }
  // Processes one frame 0.05 s after the last.
  std::optional<HandPoseProcessor::Output> next(std::vector<HandObservation> hands) {
    detector->pose(std::move(hands));
    clock->advance(0.05);
    return processor.process(frame());
  }
  std::optional<HandPoseProcessor::Output> next(GestureKind kind, QPointF palm = kInside) {
    return next({SyntheticHands::pose(kind, palm)});
  }

  std::shared_ptr<PosedHandDetector> detector = std::make_shared<PosedHandDetector>();
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>(100);
  HandPoseProcessor processor{detector, clock, [] { return GestureROI::defaultRect; }};
};

TEST_F(ProcessorTest, ThrottleKeepsOneFrameIn50Milliseconds) {
  detector->pose({SyntheticHands::pose(A, kInside)});
  EXPECT_TRUE(processor.process(frame()).has_value());
  clock->advance(0.04);
  EXPECT_FALSE(processor.process(frame()).has_value());
  clock->advance(0.01);  // 0.05 after the first
  EXPECT_TRUE(processor.process(frame()).has_value());
  // Exactly 0.05 apart, many times over, despite the clock's rounding.
  for (int i = 0; i < 20; ++i) {
    clock->advance(0.05);
    EXPECT_TRUE(processor.process(frame()).has_value()) << i;
  }
  EXPECT_EQ(detector->detections(), 22);

  // A frame without a picture and a detector failure report nothing but still count.
  clock->advance(0.05);
  EXPECT_FALSE(processor.process(CameraFrame{}).has_value());
  clock->advance(0.04);
  EXPECT_FALSE(processor.process(frame()).has_value());
  clock->advance(0.01);
  detector->fail();
  EXPECT_FALSE(processor.process(frame()).has_value());
  clock->advance(0.04);
  detector->pose({});
  EXPECT_FALSE(processor.process(frame()).has_value());
  EXPECT_EQ(detector->detections(), 23);
}

TEST_F(ProcessorTest, MajorityOfThreeInFive) {
  struct Case {
    const char* name;
    std::vector<GestureKind> votes;
    GestureKind expected;
  };
  const std::vector<Case> cases{
      {"a a b b a", {A, A, B, B, A}, A},
      {"a b c a b", {A, B, C, A, B}, N},
      {"none none none a a", {N, N, N, A, A}, N},
      {"a a a none none", {A, A, A, N, N}, A},
      {"four of five", {A, A, A, A}, N},
      {"the oldest vote leaves: a a a b b b", {A, A, A, B, B, B}, B},
  };
  for (const Case& c : cases) {
    HandPoseProcessor fresh(detector, clock);
    GestureKind last = N;
    for (GestureKind vote : c.votes) last = fresh.smoothed(vote);
    EXPECT_EQ(last, c.expected) << c.name;
    EXPECT_LE(fresh.recent().size(), HandPoseProcessor::smoothingWindow);
  }
}

TEST_F(ProcessorTest, WhatEachFrameReports) {
  // A held pose from a cleared window: four frames "Stabilizing", the fifth the pose.
  for (int i = 0; i < 4; ++i) {
    const auto out = next(A);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->result.stable, N);
    EXPECT_EQ(out->result.label, QStringLiteral("Stabilizing"));
    EXPECT_TRUE(out->result.labelIsKey);
    EXPECT_EQ(out->result.raw, A);
  }
  auto out = next(A);
  EXPECT_EQ(out->result.stable, A);
  EXPECT_EQ(out->result.label, QStringLiteral("2"));
  EXPECT_FALSE(out->result.labelIsKey);
  EXPECT_TRUE(out->result.detected);
  ASSERT_TRUE(out->result.palm);
  EXPECT_NEAR(out->result.palm->x(), kInside.x(), 1e-9);
  EXPECT_NEAR(out->result.palm->y(), kInside.y(), 1e-9);  // published as the detector gave it
  ASSERT_TRUE(out->result.tip);
  ASSERT_EQ(out->hands.size(), 1);
  EXPECT_EQ(out->hands[0].pose, A);

  // Out of the target: the votes go, and five new frames are needed back inside.
  out = next(A, kOutside);
  EXPECT_EQ(out->result.label, QStringLiteral("Bring Hand To Target"));
  EXPECT_EQ(out->result.stable, N);
  EXPECT_EQ(out->result.raw, A);
  EXPECT_TRUE(out->result.palm.has_value());
  EXPECT_TRUE(processor.recent().empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(next(A)->result.stable, N);
  EXPECT_EQ(next(A)->result.stable, A);

  // No hand at all.
  out = next(std::vector<HandObservation>{});
  EXPECT_EQ(out->result, (HandFrameResult{N, "No Hand", true, false, std::nullopt, N, std::nullopt}));
  EXPECT_TRUE(out->hands.isEmpty());
  EXPECT_TRUE(processor.recent().empty());

  // A hand seen in the target without a pose.
  out = next(N);
  EXPECT_EQ(out->result.label, QStringLiteral("Hand OK No Gesture"));
  EXPECT_EQ(out->result.raw, N);
  EXPECT_EQ(processor.recent().size(), 1u);
}

TEST_F(ProcessorTest, FirstHandWithoutPalmCentre) {
  for (int i = 0; i < 3; ++i) next(A);
  // Knuckles too unsure for a palm centre, sure enough for the classifier.
  HandObservation unsure = SyntheticHands::pose(B, kInside);
  for (HandJoint mcp : {HandJoint::indexMCP, HandJoint::middleMCP, HandJoint::ringMCP, HandJoint::littleMCP}) {
    const auto& j = *unsure.joint(mcp);
    unsure.setJoint(mcp, j.point.x(), j.point.y(), 0.15);
  }
  const auto out = next({unsure});
  EXPECT_EQ(out->result.label, QStringLiteral("Show Open Hand"));
  EXPECT_TRUE(out->result.detected);
  EXPECT_FALSE(out->result.palm.has_value());
  EXPECT_EQ(out->result.raw, B);
  EXPECT_TRUE(out->result.tip.has_value());
  // A hand was seen, but none has a palm centre.
  EXPECT_TRUE(out->hands.isEmpty());
  EXPECT_TRUE(processor.recent().empty());
}

TEST_F(ProcessorTest, TwoHandsOnlyTheFirstDrivesTheResult) {
  const auto out = next({SyntheticHands::pose(GestureKind::fist, {0.3, 0.5}), SyntheticHands::pose(GestureKind::ok, {0.7, 0.55})});
  ASSERT_EQ(out->hands.size(), 2);
  EXPECT_EQ(out->hands[0].pose, GestureKind::fist);
  EXPECT_EQ(out->hands[1].pose, GestureKind::ok);
  EXPECT_NEAR(out->hands[1].point.x(), 0.7, 1e-9);
  EXPECT_EQ(out->result.raw, GestureKind::fist);
  EXPECT_NEAR(out->result.palm->x(), 0.3, 1e-9);
}

TEST_F(ProcessorTest, DetectorIsToldTheOrientation) {
  detector->pose({});
  processor.process(frame(true));
  EXPECT_EQ(detector->lastOrientation(), 5);
  clock->advance(0.05);
  processor.process(frame(false));
  EXPECT_EQ(detector->lastOrientation(), 1);
}

}  // namespace
