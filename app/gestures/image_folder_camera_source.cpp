#include "gestures/image_folder_camera_source.h"

#include <QDir>

ImageFolderCameraSource::ImageFolderCameraSource(const QString& folder, QObject* parent) : CameraSource(parent), folder_(folder) {
  frames_.setTimerType(Qt::PreciseTimer);
  frames_.setInterval(1000 / framesPerSecond);
  connect(&frames_, &QTimer::timeout, this, [this] {
    const QImage picture = pictures_[(frameIndex_++ / framesPerSecond) % pictures_.size()];
    deliver(CameraFrame{[picture] { return picture; }, false});
  });
}

QList<QImage> ImageFolderCameraSource::readPictures(const QString& folder) {
  QList<QImage> pictures;
  const QDir dir(folder);
  const QStringList names =
      dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    QImage picture(dir.filePath(name));
    if (!picture.isNull()) pictures.append(picture);
  }
  return pictures;
}

void ImageFolderCameraSource::start() {
  starting_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!starting_) return;
    starting_ = false;
    if (pictures_.isEmpty()) pictures_ = readPictures(folder_);
    if (pictures_.isEmpty()) {
      if (onFailed) onFailed(Failure::unavailable);
      return;
    }
    frameIndex_ = 0;
    frames_.start();
    if (onStarted) onStarted();
  });
}

void ImageFolderCameraSource::stop(std::function<void()> done) {
  starting_ = false;
  frames_.stop();
  QTimer::singleShot(0, this, [done = std::move(done)] {
    if (done) done();
  });
}
