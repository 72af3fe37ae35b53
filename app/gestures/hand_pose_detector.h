// The seam between camera frames and hand poses: a detector looks at one image and reports the
// hands it sees. Everything after it (classification, smoothing, holds) is ours.
#pragma once

#include <QImage>
#include <optional>
#include <vector>

#include "gestures/hand_observation.h"

class HandPoseDetector {
 public:
  static constexpr std::size_t maximumHandCount = 2;
  // The hands seen, in detection order (at most two); nothing when detection failed, which is not
  // the same as seeing no hand.
  using Detection = std::optional<std::vector<HandObservation>>;

  virtual ~HandPoseDetector() = default;
  // `orientation` tells how the image is oriented: 5 (left-mirrored) for a front camera, 1 (up)
  // otherwise. Called on the hand engine's worker thread only.
  virtual Detection detect(const QImage& image, int orientation) = 0;
};
