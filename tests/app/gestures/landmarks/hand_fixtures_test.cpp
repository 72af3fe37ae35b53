#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "gestures/gesture_classifier.h"
#include "gestures/landmark_hand_pose_detector.h"
#include "hand_model_fixture.h"
#include "support/build_paths.h"

// The rendered hands of hands/ (make-renders.sh) through the real models of both pairs.
namespace {

QImage fixture(const char* name) {
  const QString path = QDir(QString::fromUtf8(testenv::sourceRoot())).filePath(QStringLiteral("tests/app/gestures/landmarks/hands/%1").arg(QLatin1String(name)));
  QImage image(path);
  EXPECT_FALSE(image.isNull()) << path.toStdString();
  return image;
}

struct FixtureCase {
  const char* file;
  std::size_t hands;
  GestureKind gesture;  // of the first hand
};

const std::vector<FixtureCase> fixtureCases{
    {"open-palm.jpg", 1, GestureKind::five}, {"open-palm-tilted.jpg", 1, GestureKind::five}, {"no-hand.jpg", 0, GestureKind::none}};

}  // namespace

TEST(HandFixtures, eachGivesItsGestureThroughTheClassifier) {
  for (const bool lite : {false, true}) {
    LandmarkHandPoseDetector detector(HandModelFiles::in(handmodels::folder(), lite));
    for (const FixtureCase& c : fixtureCases) {
      SCOPED_TRACE(std::string(c.file) + (lite ? " lite" : " full"));
      detector.resetTracking();
      const auto hands = detector.detect(fixture(c.file), 1);
      ASSERT_TRUE(hands);
      ASSERT_EQ(hands->size(), c.hands);
      if (c.hands == 0) continue;
      EXPECT_GT((*hands)[0].joint(HandJoint::wrist)->confidence, 0.9f);
      EXPECT_EQ(GestureClassifier::classify((*hands)[0]), c.gesture);
      // The wrist lies below the middle fingertip in the seam's y-up space.
      EXPECT_LT((*hands)[0].joint(HandJoint::wrist)->point.y(), (*hands)[0].joint(HandJoint::middleTip)->point.y());
    }
  }
}

TEST(HandFixtures, aMirroredPictureGivesMirroredJoints) {
  LandmarkHandPoseDetector detector(HandModelFiles::in(handmodels::folder(), LandmarkHandPoseDetector::useLiteModels));
  const QImage picture = fixture("open-palm.jpg");
  const auto straight = detector.detect(picture, 1);
  detector.resetTracking();
  const auto mirrored = detector.detect(picture.mirrored(true, false), 1);
  detector.resetTracking();
  const auto front = detector.detect(picture, 5);
  ASSERT_TRUE(straight && mirrored && front);
  ASSERT_EQ(straight->size(), 1u);
  ASSERT_EQ(mirrored->size(), 1u);
  ASSERT_EQ(front->size(), 1u);
  for (std::size_t j = 0; j < HandJoints::count; ++j) {
    SCOPED_TRACE(j);
    const auto joint = static_cast<HandJoint>(j);
    const QPointF a = (*straight)[0].joint(joint)->point, b = (*mirrored)[0].joint(joint)->point, f = (*front)[0].joint(joint)->point;
    EXPECT_NEAR(b.x(), 1.0 - a.x(), 0.02);
    EXPECT_NEAR(b.y(), a.y(), 0.02);
    // A front camera's frame is reported as its mirror image.
    EXPECT_NEAR(f.x(), 1.0 - a.x(), 1e-9);
  }
}

TEST(HandFixtures, trackingRunsThePalmModelOnceOverTenFramesOfAStill) {
  LandmarkHandPoseDetector detector(HandModelFiles::in(handmodels::folder(), LandmarkHandPoseDetector::useLiteModels));
  const QImage picture = fixture("open-palm-tilted.jpg");
  QPointF firstWrist;
  for (int frame = 0; frame < 10; ++frame) {
    const auto hands = detector.detect(picture, 1);
    ASSERT_TRUE(hands);
    ASSERT_EQ(hands->size(), 1u) << frame;
    const QPointF wrist = (*hands)[0].joint(HandJoint::wrist)->point;
    if (frame == 0) firstWrist = wrist;
    // The crop follows the hand without drifting away from it.
    EXPECT_NEAR(wrist.x(), firstWrist.x(), 0.02);
    EXPECT_NEAR(wrist.y(), firstWrist.y(), 0.02);
  }
  EXPECT_EQ(detector.palmRunCount(), 1u);
}
