// One hand as the hand-pose detector reports it: up to 21 joints, each a point in the detector's
// normalised image coordinates (0 to 1, origin at the lower left, y up) with a confidence from 0
// to 1. A joint the detector did not give, or gave with a value that is not finite, is absent.
#pragma once

#include <QPointF>
#include <array>
#include <optional>

#include "gestures/hand_joint.h"

struct HandJointPoint {
  QPointF point;
  float confidence = 0;
  bool operator==(const HandJointPoint&) const = default;
};

class HandObservation {
 public:
  // Sets a joint; any non-finite value leaves it absent.
  void setJoint(HandJoint joint, double x, double y, double confidence);
  void clearJoint(HandJoint joint) { joints_[HandJoints::index(joint)].reset(); }
  const std::optional<HandJointPoint>& joint(HandJoint joint) const { return joints_[HandJoints::index(joint)]; }

  bool operator==(const HandObservation&) const = default;

 private:
  std::array<std::optional<HandJointPoint>, HandJoints::count> joints_;
};
