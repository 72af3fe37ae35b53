// The live camera picture, mirrored as in a mirror and cropped to fill the widget with its aspect
// ratio kept. It watches the frames of a camera source beside the hand engine (a capture session
// has one sink), keeps only the latest one and converts a frame to a picture only when it paints
// it, at most once a paint; hidden, it converts nothing. Main thread only.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "gestures/camera_source.h"

class CameraPreviewView : public QWidget {
  Q_OBJECT
 public:
  explicit CameraPreviewView(QWidget* parent = nullptr);
  ~CameraPreviewView() override;

  // Shows this source's frames; the same source keeps its subscription, another one replaces
  // it, and null shows none.
  void attach(CameraSource* source);
  CameraSource* source() const { return source_; }

  // Frames received from the source, and frames turned into pictures (tests and the bench).
  quint64 framesReceived() const;
  quint64 framesConverted() const { return converted_; }

  // The part of a picture of `picture` size that fills `target` with the aspect ratio kept,
  // centred (the rest is cropped).
  static QRectF fillSource(QSizeF picture, QSizeF target);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Slot;
  void detach();
  void renderShown(const QImage& picture, QSize deviceSize);

  QPointer<CameraSource> source_;
  CameraSource::ObserverId observer_ = 0;
  std::shared_ptr<Slot> slot_;
  quint64 shownSerial_ = 0;
  QImage shown_;  // the picture as shown, at the widget's device size
  QImage lastPicture_;  // the latest frame's picture, for a resize between frames
  quint64 converted_ = 0;
};
