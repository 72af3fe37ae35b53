#include "gestures/generated_camera_source.h"

GeneratedCameraSource::GeneratedCameraSource(int framesPerSecond, QObject* parent)
    : CameraSource(parent), frame_(plainFrame(QSize(320, 240), true)) {
  frames_.setTimerType(Qt::PreciseTimer);
  frames_.setInterval(1000 / std::max(1, framesPerSecond));
  connect(&frames_, &QTimer::timeout, this, [this] {
    deliver(frame_);
  });
}

void GeneratedCameraSource::start() {
  starting_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!starting_) return;
    starting_ = false;
    frames_.start();
    if (onStarted) onStarted();
  });
}

void GeneratedCameraSource::stop(std::function<void()> done) {
  starting_ = false;
  frames_.stop();
  QTimer::singleShot(0, this, [done = std::move(done)] {
    if (done) done();
  });
}

CameraFrame GeneratedCameraSource::plainFrame(QSize size, bool frontCamera) {
  QImage picture(size, QImage::Format_ARGB32);
  picture.fill(QColor(40, 40, 40));
  return CameraFrame{[picture] { return picture; }, frontCamera};
}
