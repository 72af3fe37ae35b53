// Where the hand engine's frames come from: the real camera through Qt Multimedia, or a stand-in
// that makes frames of its own. Lives on the main thread; its callbacks are set once by its owner
// before the first start.
#pragma once

#include <QMutex>
#include <QObject>
#include <functional>
#include <map>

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

  // Observers see the same frames as `onFrame`, on the same thread, after it; they must return
  // quickly too. Adding and removing are safe from any thread, and a removed observer is never
  // called once `removeFrameObserver` has returned.
  using ObserverId = quint64;
  ObserverId addFrameObserver(std::function<void(const CameraFrame&)> observer);
  void removeFrameObserver(ObserverId id);

 protected:
  // Hands one frame to `onFrame` and then to every observer.
  void deliver(const CameraFrame& frame);

 private:
  QMutex observersLock_;
  std::map<ObserverId, std::function<void(const CameraFrame&)>> observers_;
  ObserverId nextObserver_ = 1;
};
