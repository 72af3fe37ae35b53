#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include "gestures/landmark_hand_pose_detector.h"
#include "hand_model_fixture.h"

namespace {

QImage noiseFrame(quint32 seed) {
  QImage frame(640, 480, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < frame.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(frame.scanLine(y));
    for (int x = 0; x < frame.width(); ++x) line[x] = 0xff000000u | (random.generate() & 0xffffffu);
  }
  return frame;
}

}  // namespace

TEST(LandmarkHandPoseDetector, seesNoHandInABlackOrANoiseFrame) {
  for (const bool lite : {false, true}) {
    SCOPED_TRACE(lite ? "lite" : "full");
    LandmarkHandPoseDetector detector(HandModelFiles::in(handmodels::folder(), lite));
    QString error;
    ASSERT_TRUE(detector.load(&error)) << error.toStdString();
    QImage black(640, 480, QImage::Format_RGB32);
    black.fill(Qt::black);
    for (const QImage& frame : {black, noiseFrame(1), noiseFrame(2)}) {
      const auto hands = detector.detect(frame, 1);
      ASSERT_TRUE(hands);
      EXPECT_TRUE(hands->empty());
      EXPECT_TRUE(detector.lastTimings().palmRan);
    }
    EXPECT_EQ(detector.palmRunCount(), 3u);
  }
}

TEST(LandmarkHandPoseDetector, theLandmarkModelPlacesItsPointsInsideTheCropItWasGiven) {
  LandmarkHandPoseDetector detector(HandModelFiles::in(handmodels::folder(), false));
  QImage frame = noiseFrame(3).convertToFormat(QImage::Format_RGB888);
  const HandRect crop{QPointF(0.5, 0.5), 240.0 / 640, 240.0 / 480, 0.3};
  const auto hand = detector.landmarksIn(frame, crop);
  ASSERT_TRUE(hand);
  EXPECT_GE(hand->presence, 0.0f);
  EXPECT_LE(hand->presence, 1.0f);
  // Whatever the model makes of noise, its points come back through the crop's own mapping.
  for (const QPointF& point : hand->landmarks) {
    const QPointF inside = crop.fromFrame(point);
    EXPECT_GT(inside.x(), -1.0);
    EXPECT_LT(inside.x(), 2.0);
  }
}

TEST(LandmarkHandPoseDetector, reportsInTheSeamsSpaceMirroredForAFrontCamera) {
  TrackedHand hand;
  hand.presence = 0.8f;
  for (std::size_t j = 0; j < hand.landmarks.size(); ++j) hand.landmarks[j] = QPointF(0.1 + 0.01 * j, 0.2 + 0.02 * j);
  const HandObservation back = LandmarkHandPoseDetector::observation(hand, 1);
  const HandObservation front = LandmarkHandPoseDetector::observation(hand, 5);
  for (std::size_t j = 0; j < hand.landmarks.size(); ++j) {
    const auto joint = static_cast<HandJoint>(j);
    ASSERT_TRUE(back.joint(joint) && front.joint(joint));
    // Origin at the lower left, y up; the front camera's x mirrored; the hand's presence everywhere.
    EXPECT_DOUBLE_EQ(back.joint(joint)->point.x(), hand.landmarks[j].x());
    EXPECT_DOUBLE_EQ(back.joint(joint)->point.y(), 1.0 - hand.landmarks[j].y());
    EXPECT_NEAR(front.joint(joint)->point.x(), 1.0 - hand.landmarks[j].x(), 1e-12);
    EXPECT_DOUBLE_EQ(front.joint(joint)->point.y(), back.joint(joint)->point.y());
    EXPECT_FLOAT_EQ(back.joint(joint)->confidence, 0.8f);
  }
}

TEST(LandmarkHandPoseDetector, modelsThatDoNotLoadFailEveryFrame) {
  const QString folder = QDir::temp().filePath(QStringLiteral("no-hand-models"));
  LandmarkHandPoseDetector missing(HandModelFiles::in(folder, false));
  QString error;
  EXPECT_FALSE(missing.load(&error));
  EXPECT_TRUE(error.contains(QStringLiteral("palm_detection_full")));
  QImage frame(64, 48, QImage::Format_RGB32);
  frame.fill(Qt::black);
  EXPECT_FALSE(missing.detect(frame, 1));
  // A file whose digest differs is not read as a model.
  QTemporaryDir dir;
  QFile::copy(QDir(handmodels::folder()).filePath(QStringLiteral("palm_detection_lite.tflite")),
              dir.filePath(QStringLiteral("palm_detection_full.tflite")));
  QFile::copy(QDir(handmodels::folder()).filePath(QStringLiteral("hand_landmark_full.tflite")),
              dir.filePath(QStringLiteral("hand_landmark_full.tflite")));
  LandmarkHandPoseDetector swapped(HandModelFiles::in(dir.path(), false));
  EXPECT_FALSE(swapped.load(&error));
  EXPECT_TRUE(error.contains(QStringLiteral("SHA-256"))) << error.toStdString();
}
