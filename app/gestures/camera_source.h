// Where the hand engine's frames come from: the real camera through Qt Multimedia, or a stand-in
// that makes frames of its own. Lives on the main thread; its callbacks are set once by its owner
// before the first start.
#pragma once

#include <QObject>
#include <functional>

#include "gestures/camera_frame.h"

class CameraSource : public QObject {
  Q_OBJECT
 public:
  enum class Failure {
    unavailable,  // no camera, or the camera could not be opened or stopped working
    videoOutput,  // the camera runs but its frames cannot be received
  };

  using QObject::QObject;

  // Brings the camera up. Later, on the main thread, exactly one of `onStarted` (the camera is
  // active) or `onFailed` follows, unless a stop comes first.
  virtual void start() = 0;
  // Takes the camera down and calls `done` on the main thread once it is off: soon after, when it
  // was not on. Every call gets its own `done`.
  virtual void stop(std::function<void()> done) = 0;

  std::function<void()> onStarted;
  std::function<void(Failure)> onFailed;
  // Each frame, on whatever thread the camera delivers it; must return quickly.
  std::function<void(CameraFrame)> onFrame;
};
