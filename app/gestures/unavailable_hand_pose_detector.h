// The detector of a build without a hand-landmark model: every frame is looked at and no hand is
// ever seen.
#pragma once

#include "gestures/hand_pose_detector.h"

class UnavailableHandPoseDetector : public HandPoseDetector {
 public:
  Detection detect(const QImage& image, int orientation) override;
};
