// A camera stand-in that plays the pictures of a folder (PNG or JPEG, in name order) at a fixed
// rate, each held for a second, round and round: the real detector then runs on still pictures
// where no camera exists (`--hand-images DIR`). Starts and stops on the next turn of the event
// loop, like the generated source; a folder without pictures fails to start.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QTimer>

#include "gestures/camera_source.h"

class ImageFolderCameraSource : public CameraSource {
  Q_OBJECT
 public:
  static constexpr int framesPerSecond = 30;

  explicit ImageFolderCameraSource(const QString& folder, QObject* parent = nullptr);

  void start() override;
  void stop(std::function<void()> done) override;

  // The pictures found, in the order they are played.
  static QList<QImage> readPictures(const QString& folder);

 private:
  QString folder_;
  QList<QImage> pictures_;
  QTimer frames_;
  qsizetype frameIndex_ = 0;
  bool starting_ = false;
};
