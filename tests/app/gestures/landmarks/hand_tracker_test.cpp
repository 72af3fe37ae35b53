#include <gtest/gtest.h>

#include "gestures/landmarks/hand_tracker.h"

namespace {

const QSize trackerFrame(640, 480);

// An upright open hand around `wrist` (normalised), big enough to track.
HandRoi::FrameLandmarks handAt(QPointF wrist) {
  HandRoi::FrameLandmarks points;
  for (std::size_t j = 0; j < points.size(); ++j) {
    const double finger = j == 0 ? 0 : static_cast<double>((j - 1) / 4) - 2;
    const double along = j == 0 ? 0 : static_cast<double>((j - 1) % 4 + 1);
    points[j] = wrist + QPointF(finger * 0.04, -along * 0.05);
  }
  return points;
}

// Stages that see the given hands wherever a crop covers their wrist, and count their runs.
struct FakeStages {
  std::vector<QPointF> wrists;
  float presence = 0.9f;
  bool failLandmarks = false;
  int palmRuns = 0;
  int landmarkRuns = 0;

  HandTracker::PalmStage palms() {
    return [this]() -> std::optional<std::vector<HandRect>> {
      ++palmRuns;
      std::vector<HandRect> crops;
      for (const QPointF& wrist : wrists) crops.push_back(HandRoi::fromLandmarks(handAt(wrist), trackerFrame));
      return crops;
    };
  }
  HandTracker::LandmarkStage landmarks() {
    return [this](const HandRect& crop) -> std::optional<TrackedHand> {
      ++landmarkRuns;
      if (failLandmarks) return std::nullopt;
      TrackedHand hand;
      hand.crop = crop;
      for (const QPointF& wrist : wrists) {
        const QPointF inside = crop.fromFrame(wrist);
        if (inside.x() > 0 && inside.x() < 1 && inside.y() > 0 && inside.y() < 1) {
          hand.landmarks = handAt(wrist);
          hand.presence = presence;
        }
      }
      return hand;
    };
  }
};

}  // namespace

TEST(HandTracker, runsThePalmModelOnceOverTenFramesOfOneHand) {
  FakeStages stages{{QPointF(0.4, 0.8)}};
  HandTracker tracker;
  for (int frame = 0; frame < 10; ++frame) {
    const auto hands = tracker.track(trackerFrame, stages.palms(), stages.landmarks());
    ASSERT_TRUE(hands);
    ASSERT_EQ(hands->size(), 1u) << frame;
  }
  EXPECT_EQ(stages.palmRuns, 1);
  EXPECT_EQ(stages.landmarkRuns, 10);
}

TEST(HandTracker, looksForPalmsAgainWhenTheHandIsLostOrASecondMayHaveCome) {
  FakeStages stages{{QPointF(0.4, 0.8)}};
  HandTracker tracker;
  ASSERT_TRUE(tracker.track(trackerFrame, stages.palms(), stages.landmarks()));
  // The hand's presence falls: the same frame asks the palm model, which finds nothing sure.
  stages.presence = 0.3f;
  const auto lost = tracker.track(trackerFrame, stages.palms(), stages.landmarks());
  ASSERT_TRUE(lost);
  EXPECT_TRUE(lost->empty());
  EXPECT_EQ(stages.palmRuns, 2);
  EXPECT_EQ(tracker.trackedCount(), 0u);
  // Back in view, then a second hand comes: it is found at the next rescan, and is not the first
  // hand found twice.
  stages.presence = 0.9f;
  ASSERT_EQ(tracker.track(trackerFrame, stages.palms(), stages.landmarks())->size(), 1u);
  stages.wrists.push_back(QPointF(0.8, 0.8));
  std::size_t seen = 1;
  for (int frame = 0; frame < HandTracker::rescanFrames && seen < 2; ++frame)
    seen = tracker.track(trackerFrame, stages.palms(), stages.landmarks())->size();
  EXPECT_EQ(seen, 2u);
  EXPECT_EQ(stages.palmRuns, 4);
  // With two hands tracked no rescan is due.
  for (int frame = 0; frame < 2 * HandTracker::rescanFrames; ++frame) ASSERT_EQ(tracker.track(trackerFrame, stages.palms(), stages.landmarks())->size(), 2u);
  EXPECT_EQ(stages.palmRuns, 4);
}

TEST(HandTracker, aFailedStageFailsTheFrameAndRestartsTracking) {
  FakeStages stages{{QPointF(0.4, 0.8)}};
  HandTracker tracker;
  ASSERT_TRUE(tracker.track(trackerFrame, stages.palms(), stages.landmarks()));
  stages.failLandmarks = true;
  EXPECT_FALSE(tracker.track(trackerFrame, stages.palms(), stages.landmarks()));
  EXPECT_EQ(tracker.trackedCount(), 0u);
  HandTracker::PalmStage failingPalms = []() -> std::optional<std::vector<HandRect>> { return std::nullopt; };
  stages.failLandmarks = false;
  EXPECT_FALSE(tracker.track(trackerFrame, failingPalms, stages.landmarks()));
}
