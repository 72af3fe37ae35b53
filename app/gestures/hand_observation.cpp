#include "gestures/hand_observation.h"

#include <cmath>

void HandObservation::setJoint(HandJoint joint, double x, double y, double confidence) {
  std::optional<HandJointPoint>& slot = joints_[HandJoints::index(joint)];
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(confidence)) {
    slot.reset();
    return;
  }
  slot = HandJointPoint{QPointF(x, y), static_cast<float>(confidence)};
}
