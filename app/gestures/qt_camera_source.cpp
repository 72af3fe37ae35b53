#include "gestures/qt_camera_source.h"

#include <QCamera>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoFrame>

#include "kit/debug_log.h"

QtCameraSource::QtCameraSource(QObject* parent) : CameraSource(parent) {
  session_.setVideoSink(&sink_);
  // Frames are handed on from the thread that delivers them; the receiver only files them.
  connect(
      &sink_, &QVideoSink::videoFrameChanged, this,
      [this](const QVideoFrame& frame) {
        if (!frame.isValid()) return;
        deliver(CameraFrame{[frame] { return frame.toImage(); }, front_.load()});
      },
      Qt::DirectConnection);
}

QtCameraSource::~QtCameraSource() {
  session_.setCamera(nullptr);
  camera_.reset();
}

QCameraDevice QtCameraSource::chooseDevice() {
  for (const QCameraDevice& device : QMediaDevices::videoInputs())
    if (device.position() == QCameraDevice::FrontFace) return device;
  return QMediaDevices::defaultVideoInput();
}

bool QtCameraSource::facesUser(const QCameraDevice& device) {
  return device.position() == QCameraDevice::FrontFace || device.position() == QCameraDevice::UnspecifiedPosition;
}

void QtCameraSource::start() {
  const QCameraDevice device = chooseDevice();
  if (device.isNull()) {
    failLater(Failure::unavailable);
    return;
  }
  front_ = facesUser(device);
  session_.setCamera(nullptr);
  camera_ = std::make_unique<QCamera>(device);
  connect(camera_.get(), &QCamera::activeChanged, this, &QtCameraSource::activeChanged);
  connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& text) {
    if (error == QCamera::NoError) return;
    DebugLog::event(QStringLiteral("camera_error"), {{QStringLiteral("error"), text}});
    if (stopping_) {
      stopping_ = false;
      finishStops();
    } else {
      failLater(Failure::unavailable);
    }
  });
  session_.setCamera(camera_.get());
  stopping_ = false;
  camera_->start();
}

void QtCameraSource::stop(std::function<void()> done) {
  stopWaiters_.append(std::move(done));
  if (camera_) {
    // Also cancels a start that has not come up yet.
    stopping_ = camera_->isActive();
    camera_->stop();
    // Qt may report the camera inactive inside stop(); otherwise activeChanged finishes the stop.
    if (stopping_ && camera_->isActive()) return;
  }
  stopping_ = false;
  QTimer::singleShot(0, this, &QtCameraSource::finishStops);
}

void QtCameraSource::activeChanged(bool active) {
  if (active) {
    if (onStarted) onStarted();
    return;
  }
  if (stopping_) {
    stopping_ = false;
    finishStops();
  } else {
    // The camera went away on its own (unplugged, taken by another program).
    failLater(Failure::unavailable);
  }
}

void QtCameraSource::failLater(Failure failure) {
  QTimer::singleShot(0, this, [this, failure] {
    if (onFailed) onFailed(failure);
  });
}

void QtCameraSource::finishStops() {
  const QList<std::function<void()>> waiters = std::exchange(stopWaiters_, {});
  for (const auto& done : waiters)
    if (done) done();
}
