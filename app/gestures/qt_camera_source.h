// The real camera through Qt Multimedia: one capture session and one video sink for the source's
// whole life, and a camera for each start. It picks the first input that faces the user, else the
// system's default input. Webcams on this platform report no position, and they face the user, so
// an input of unspecified position counts as a front camera.
#pragma once

#include <QCameraDevice>
#include <QList>
#include <QMediaCaptureSession>
#include <QVideoSink>
#include <atomic>
#include <memory>

#include "gestures/camera_source.h"

class QCamera;

class QtCameraSource : public CameraSource {
  Q_OBJECT
 public:
  explicit QtCameraSource(QObject* parent = nullptr);
  ~QtCameraSource() override;

  void start() override;
  void stop(std::function<void()> done) override;

  // The input a start uses (null when there is none), and whether it faces the user.
  static QCameraDevice chooseDevice();
  static bool facesUser(const QCameraDevice& device);

  // The session a camera preview may show.
  QMediaCaptureSession* captureSession() { return &session_; }

 private:
  void activeChanged(bool active);
  void failLater(Failure failure);
  void finishStops();

  QMediaCaptureSession session_;
  QVideoSink sink_;
  std::unique_ptr<QCamera> camera_;
  std::atomic<bool> front_{false};  // read on the thread that delivers frames
  bool stopping_ = false;
  QList<std::function<void()>> stopWaiters_;
};
