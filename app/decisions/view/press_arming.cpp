#include "decisions/view/press_arming.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>

PressArming::PressArming(QWidget* guarded) : QObject(guarded), guarded_(guarded) {
  timer_.setSingleShot(true);
  timer_.setInterval(kDelayMs);
  connect(&timer_, &QTimer::timeout, this, &PressArming::arm);
  // Presses go straight to the widget under the pointer, so only the application sees them all.
  qApp->installEventFilter(this);
}

PressArming::~PressArming() { qApp->removeEventFilter(this); }

void PressArming::restart() {
  timer_.start();
  if (!armed_ || !guarded_) return;
  armed_ = false;
  auto* dim = new QGraphicsOpacityEffect(guarded_);
  dim->setOpacity(kDimmedOpacity);
  guarded_->setGraphicsEffect(dim);
  Q_EMIT armedChanged(false);
}

void PressArming::arm() {
  if (armed_) return;
  armed_ = true;
  if (guarded_) guarded_->setGraphicsEffect(nullptr);
  Q_EMIT armedChanged(true);
}

bool PressArming::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return false;
  if (armed_ && !pressDropped_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !guarded_ || (widget != guarded_ && !guarded_->isAncestorOf(widget))) return false;
  if (armed_) {
    // The release of a press dropped before arming does not count either.
    if (type == QEvent::MouseButtonRelease) pressDropped_ = false;
    return type == QEvent::MouseButtonRelease;
  }
  pressDropped_ = type != QEvent::MouseButtonRelease;
  return true;
}
