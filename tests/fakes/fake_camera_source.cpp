#include "fake_camera_source.h"

#include "gestures/generated_camera_source.h"

FakeCameraSource::FakeCameraSource(const Script& s, QObject* parent) : CameraSource(parent), script(s) {
  frames_.setTimerType(Qt::PreciseTimer);
  connect(&frames_, &QTimer::timeout, this, qOverload<>(&FakeCameraSource::pushFrame));
}

void FakeCameraSource::start() {
  ++starts;
  QTimer::singleShot(script.startDelayMs, this, [this] {
    switch (script.outcome) {
      case StartOutcome::starts:
        active_ = true;
        if (script.framesPerSecond > 0) frames_.start(1000 / script.framesPerSecond);
        if (onStarted) onStarted();
        break;
      case StartOutcome::unavailable:
        if (onFailed) onFailed(Failure::unavailable);
        break;
      case StartOutcome::videoOutput:
        if (onFailed) onFailed(Failure::videoOutput);
        break;
      case StartOutcome::never:
        break;
    }
  });
}

void FakeCameraSource::stop(std::function<void()> done) {
  ++stops;
  active_ = false;
  frames_.stop();
  if (!script.stopDelayMs) return;
  QTimer::singleShot(*script.stopDelayMs, this, [done = std::move(done)] {
    if (done) done();
  });
}

void FakeCameraSource::pushFrame() {
  ++framesSent;
  deliver(GeneratedCameraSource::plainFrame(QSize(64, 48), script.frontCamera));
}

void FakeCameraSource::pushFrame(const QImage& picture) {
  ++framesSent;
  deliver(CameraFrame{[picture] { return picture; }, script.frontCamera});
}
