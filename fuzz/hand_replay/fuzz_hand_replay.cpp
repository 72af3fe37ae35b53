// Feeds arbitrary bytes to the replay parser as one recorded line, and every hand it accepts to
// the classifier: the parser must fail or give at most two hands of finite joints within range,
// and the classifier must give a kind of the vocabulary and finite points.
#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "gestures/gesture_classifier.h"
#include "gestures/replay_hand_pose_detector.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool finitePoint(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const HandPoseDetector::Detection hands = ReplayHandPoseDetector::parseLine(line);
  if (!hands) return 0;
  check(hands->size() <= HandPoseDetector::maximumHandCount);
  for (const HandObservation& hand : *hands) {
    for (std::size_t i = 0; i < HandJoints::count; ++i) {
      const auto& joint = hand.joint(static_cast<HandJoint>(i));
      check(joint.has_value());
      check(finitePoint(joint->point) && joint->confidence >= 0 && joint->confidence <= 1);
    }
    const GestureKind kind = GestureClassifier::classify(hand);
    check(static_cast<int>(kind) >= 0 && static_cast<std::size_t>(kind) < 16 && kind != GestureKind::palm);
    if (const auto palm = GestureClassifier::palmCenter(hand)) check(finitePoint(*palm));
    if (const auto tip = GestureClassifier::indexTip(hand)) check(finitePoint(*tip));
  }
  return 0;
}
