// One frame from a camera source. The picture is converted only when asked for, so that frames
// dropped by the throttle cost nothing; a frame without a converter has no picture.
#pragma once

#include <QImage>
#include <functional>

struct CameraFrame {
  std::function<QImage()> image;
  // The camera faces the user (the detector is then told the picture is mirrored).
  bool frontCamera = false;

  bool hasImage() const { return static_cast<bool>(image); }
};
