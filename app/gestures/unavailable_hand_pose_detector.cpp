#include "gestures/unavailable_hand_pose_detector.h"

HandPoseDetector::Detection UnavailableHandPoseDetector::detect(const QImage& image, int orientation) {
  Q_UNUSED(image);
  Q_UNUSED(orientation);
  return std::vector<HandObservation>{};
}
