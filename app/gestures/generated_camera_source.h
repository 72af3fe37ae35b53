// A camera stand-in that makes plain frames of its own at a fixed rate, for running the app and
// its tools on recorded hands where no camera is wanted (or none exists). Starts and stops at once,
// on the next turn of the event loop, and faces the user.
#pragma once

#include <QImage>
#include <QTimer>

#include "gestures/camera_source.h"

class GeneratedCameraSource : public CameraSource {
  Q_OBJECT
 public:
  static constexpr int defaultFramesPerSecond = 30;

  explicit GeneratedCameraSource(int framesPerSecond = defaultFramesPerSecond, QObject* parent = nullptr);

  void start() override;
  void stop(std::function<void()> done) override;

  // A plain frame of the given size, as every generated frame is.
  static CameraFrame plainFrame(QSize size, bool frontCamera);

 private:
  QTimer frames_;
  CameraFrame frame_;  // one picture, shared by every frame
  bool starting_ = false;
};
