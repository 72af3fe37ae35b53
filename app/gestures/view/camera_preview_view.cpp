#include "gestures/view/camera_preview_view.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <atomic>

// The latest frame, shared with the camera thread. `receiver` is cleared under the lock before
// the view goes, so a frame arriving late never posts to a dead widget.
struct CameraPreviewView::Slot {
  QMutex lock;
  CameraFrame latest;
  quint64 serial = 0;
  QObject* receiver = nullptr;
  std::atomic<bool> repaintQueued{false};
};

CameraPreviewView::CameraPreviewView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CameraPreviewView::~CameraPreviewView() { detach(); }

void CameraPreviewView::attach(CameraSource* source) {
  if (source == source_ && slot_) return;
  detach();
  if (!source) return;
  source_ = source;
  slot_ = std::make_shared<Slot>();
  slot_->receiver = this;
  observer_ = source->addFrameObserver([slot = slot_](const CameraFrame& frame) {
    QMutexLocker lock(&slot->lock);
    slot->latest = frame;
    ++slot->serial;
    if (!slot->receiver || slot->repaintQueued.exchange(true)) return;
    auto* view = static_cast<CameraPreviewView*>(slot->receiver);
    QMetaObject::invokeMethod(view, [view] {
      view->slot_->repaintQueued = false;
      if (view->isVisible()) view->update();
    }, Qt::QueuedConnection);
  });
}

void CameraPreviewView::detach() {
  if (source_) source_->removeFrameObserver(observer_);
  if (slot_) {
    QMutexLocker lock(&slot_->lock);
    slot_->receiver = nullptr;
  }
  slot_.reset();
  source_.clear();
  observer_ = 0;
  shownSerial_ = 0;
  shown_ = QImage();
  lastPicture_ = QImage();
}

quint64 CameraPreviewView::framesReceived() const {
  if (!slot_) return 0;
  QMutexLocker lock(&slot_->lock);
  return slot_->serial;
}

QRectF CameraPreviewView::fillSource(QSizeF picture, QSizeF target) {
  if (picture.isEmpty() || target.isEmpty()) return {};
  const double scale = std::max(target.width() / picture.width(), target.height() / picture.height());
  const QSizeF seen(target.width() / scale, target.height() / scale);
  return QRectF(QPointF((picture.width() - seen.width()) / 2, (picture.height() - seen.height()) / 2), seen);
}

void CameraPreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!slot_) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  CameraFrame frame;
  quint64 serial = 0;
  {
    QMutexLocker lock(&slot_->lock);
    frame = slot_->latest;
    serial = slot_->serial;
  }
  const QSize deviceSize = (QSizeF(size()) * devicePixelRatioF()).toSize();
  if (serial != shownSerial_ && frame.hasImage()) {
    renderShown(frame.image(), deviceSize);
    shownSerial_ = serial;
    ++converted_;
  } else if (!shown_.isNull() && shown_.size() != deviceSize && !lastPicture_.isNull()) {
    renderShown(lastPicture_, deviceSize);
  }
  if (shown_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.drawImage(rect(), shown_);
}

// Scales, crops and mirrors the picture in one pass into a buffer of the widget's device size,
// kept from frame to frame: a paint then only copies it, and a new frame allocates nothing.
void CameraPreviewView::renderShown(const QImage& picture, QSize deviceSize) {
  lastPicture_ = picture;
  if (deviceSize.isEmpty() || picture.isNull()) return;
  if (shown_.size() != deviceSize) shown_ = QImage(deviceSize, QImage::Format_RGB32);
  shown_.setDevicePixelRatio(devicePixelRatioF());
  QPainter painter(&shown_);
  const QRectF target(QPointF(0, 0), QSizeF(size()));
  painter.fillRect(target, Qt::black);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.translate(target.width(), 0);
  painter.scale(-1, 1);
  painter.drawImage(target, picture, fillSource(picture.size(), target.size()));
}
