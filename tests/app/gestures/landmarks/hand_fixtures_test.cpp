#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gestures/gesture_classifier.h"
#include "gestures/gesture_kind.h"
#include "gestures/landmark_hand_pose_detector.h"
#include "hand_model_fixture.h"
#include "support/build_paths.h"
#include "support/test_env.h"

// The rendered hands of hands/ (make-renders.sh) through the real models of both pairs.
namespace {

QImage fixture(const char* name) {
  const QString path = QDir(QString::fromUtf8(testenv::sourceRoot()))
                           .filePath(QStringLiteral("tests/app/gestures/landmarks/hands/%1").arg(QLatin1String(name)));
  QImage image(path);
  EXPECT_FALSE(image.isNull()) << path.toStdString();
  return image;
}

struct FixtureCase {
  const char* file;
  std::vector<GestureKind> gestures;  // the classifier's reading of each hand, in detection order
  float presence;                     // the least presence both model pairs give, less a margin
  bool fingersUp;                     // the middle finger points up: its tip lies above the wrist
  double mirrorTolerance;             // how far a joint of the mirrored picture may lie from the mirrored joint
};

// The models read curled fingers hidden behind the hand a little differently in a picture and in its
// mirror image (up to 0.04 on the fist and three renders), though the gesture stays.
constexpr double hiddenJoints = 0.045;

// The readings are the real classifier's on the renders, the same for both model pairs.
const std::vector<FixtureCase> fixtureCases{
    {"open-palm.jpg", {GestureKind::five}, 0.9f, true, 0.02},
    {"open-palm-tilted.jpg", {GestureKind::five}, 0.9f, true, 0.02},
    {"no-hand.jpg", {}, 0, false, 0.02},
    {"fist.jpg", {GestureKind::fist}, 0.7f, false, hiddenJoints},
    {"fist-light.jpg", {GestureKind::fist}, 0.7f, false, hiddenJoints},
    {"thumbs-up.jpg", {GestureKind::thumbsUp}, 0.9f, false, 0.02},
    {"thumbs-up-dark.jpg", {GestureKind::thumbsUp}, 0.9f, false, 0.02},
    {"two.jpg", {GestureKind::two}, 0.65f, true, 0.02},
    {"three-dark.jpg", {GestureKind::three}, 0.65f, true, hiddenJoints},
    {"ok.jpg", {GestureKind::ok}, 0.85f, true, 0.02},
    {"ok-brown.jpg", {GestureKind::ok}, 0.8f, true, 0.02},
    {"two-hands.jpg", {GestureKind::five, GestureKind::five}, 0.9f, true, 0.02},
    {"two-hands-dark.jpg", {GestureKind::five, GestureKind::five}, 0.9f, true, 0.02},
};

std::string traceOf(const FixtureCase& c, bool lite) { return std::string(c.file) + (lite ? " lite" : " full"); }

// The hand of `hands` whose wrist lies nearest `wrist`: a mirrored picture may find its hands in another order.
const HandObservation& nearestByWrist(const std::vector<HandObservation>& hands, QPointF wrist) {
  const auto distance = [wrist](const HandObservation& h) {
    const QPointF d = h.joint(HandJoint::wrist)->point - wrist;
    return QPointF::dotProduct(d, d);
  };
  return *std::min_element(hands.begin(), hands.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
}

}  // namespace

TEST(HandFixtures, eachGivesItsGestureThroughTheClassifier) {
  for (const bool lite : {false, true}) {
    LandmarkHandPoseDetector detector(HandModelFiles::in(handmodels::folder(), lite));
    for (const FixtureCase& c : fixtureCases) {
      SCOPED_TRACE(traceOf(c, lite));
      detector.resetTracking();
      const auto hands = detector.detect(fixture(c.file), 1);
      ASSERT_TRUE(hands);
      ASSERT_EQ(hands->size(), c.gestures.size());
      for (std::size_t h = 0; h < hands->size(); ++h) {
        SCOPED_TRACE(h);
        const HandObservation& hand = (*hands)[h];
        EXPECT_GT(hand.joint(HandJoint::wrist)->confidence, c.presence);
        EXPECT_EQ(GestureKinds::rawValue(GestureClassifier::classify(hand)), GestureKinds::rawValue(c.gestures[h]));
        // In the seam's y-up space a raised finger's tip lies above the wrist.
        if (c.fingersUp) {
          EXPECT_LT(hand.joint(HandJoint::wrist)->point.y(), hand.joint(HandJoint::middleTip)->point.y());
        }
      }
      // Two hands are two places in the picture, not one hand found twice.
      if (hands->size() == 2) {
        EXPECT_GT(std::abs((*hands)[0].joint(HandJoint::wrist)->point.x() - (*hands)[1].joint(HandJoint::wrist)->point.x()), 0.2);
      }
    }
  }
}

TEST(HandFixtures, aMirroredPictureGivesMirroredJointsAndTheSameGesture) {
  LandmarkHandPoseDetector detector(HandModelFiles::in(handmodels::folder(), LandmarkHandPoseDetector::useLiteModels));
  for (const FixtureCase& c : fixtureCases) {
    if (c.gestures.empty()) continue;
    SCOPED_TRACE(traceOf(c, LandmarkHandPoseDetector::useLiteModels));
    const QImage picture = fixture(c.file);
    detector.resetTracking();
    const auto straight = detector.detect(picture, 1);
    detector.resetTracking();
    const auto mirrored = detector.detect(picture.mirrored(true, false), 1);
    detector.resetTracking();
    const auto front = detector.detect(picture, 5);
    ASSERT_TRUE(straight && mirrored && front);
    ASSERT_EQ(straight->size(), c.gestures.size());
    ASSERT_EQ(mirrored->size(), c.gestures.size());
    ASSERT_EQ(front->size(), c.gestures.size());
    for (std::size_t h = 0; h < straight->size(); ++h) {
      const HandObservation& a = (*straight)[h];
      const QPointF wrist = a.joint(HandJoint::wrist)->point;
      const HandObservation& b = nearestByWrist(*mirrored, {1.0 - wrist.x(), wrist.y()});
      EXPECT_EQ(GestureKinds::rawValue(GestureClassifier::classify(b)), GestureKinds::rawValue(c.gestures[h]));
      for (std::size_t j = 0; j < HandJoints::count; ++j) {
        SCOPED_TRACE(j);
        const auto joint = static_cast<HandJoint>(j);
        const QPointF pa = a.joint(joint)->point, pb = b.joint(joint)->point, pf = (*front)[h].joint(joint)->point;
        EXPECT_NEAR(pb.x(), 1.0 - pa.x(), c.mirrorTolerance);
        EXPECT_NEAR(pb.y(), pa.y(), c.mirrorTolerance);
        // A front camera's frame is reported as its mirror image.
        EXPECT_NEAR(pf.x(), 1.0 - pa.x(), 1e-9);
      }
    }
  }
}

// The models' own runtime's landmarks on every fixture, recorded by reference/check-reference.sh
// --record (origin at the upper left): each joint of each hand lies within 0.02 of them.
TEST(HandFixtures, jointsLieWhereTheModelsOwnRuntimePutsThem) {
  const QJsonObject recorded =
      QJsonDocument::fromJson(testenv::readFile(testenv::source("tests/app/gestures/landmarks/hands/reference-landmarks.json"))).object();
  for (const bool lite : {false, true}) {
    LandmarkHandPoseDetector detector(HandModelFiles::in(handmodels::folder(), lite));
    const QJsonObject pictures = recorded[lite ? "lite" : "full"].toObject();
    for (const FixtureCase& c : fixtureCases) {
      SCOPED_TRACE(traceOf(c, lite));
      ASSERT_TRUE(pictures.contains(QLatin1String(c.file)));
      const QJsonArray reference = pictures[QLatin1String(c.file)].toArray();
      detector.resetTracking();
      const auto hands = detector.detect(fixture(c.file), 1);
      ASSERT_TRUE(hands);
      ASSERT_EQ(hands->size(), static_cast<std::size_t>(reference.size()));
      for (const QJsonValue& hand : reference) {
        const QJsonArray points = hand.toArray();
        ASSERT_EQ(points.size(), static_cast<qsizetype>(HandJoints::count));
        const auto at = [&points](std::size_t j) {
          const QJsonArray p = points[static_cast<qsizetype>(j)].toArray();
          return QPointF(p[0].toDouble(), 1.0 - p[1].toDouble());  // y up, as the seam reports
        };
        const HandObservation& mine = nearestByWrist(*hands, at(0));
        for (std::size_t j = 0; j < HandJoints::count; ++j) {
          SCOPED_TRACE(j);
          const QPointF ours = mine.joint(static_cast<HandJoint>(j))->point;
          EXPECT_NEAR(ours.x(), at(j).x(), 0.02);
          EXPECT_NEAR(ours.y(), at(j).y(), 0.02);
        }
      }
    }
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
