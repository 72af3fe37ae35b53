#include "kit/widgets/bottom_anchor.h"

#include <QEvent>
#include <QTimer>

BottomAnchor* BottomAnchor::attach(QWidget* anchored, QWidget* over) { return new BottomAnchor(anchored, over); }

BottomAnchor::BottomAnchor(QWidget* anchored, QWidget* over) : QObject(anchored), anchored_(anchored), over_(over) {
  anchored->installEventFilter(this);
  if (over) over->installEventFilter(this);
  place();
}

void BottomAnchor::place() {
  if (!anchored_ || !over_) return;
  const QRect area = over_->geometry();
  const int height = std::min(area.height(), std::max(anchored_->sizeHint().height(), anchored_->minimumHeight()));
  anchored_->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
  anchored_->raise();
}

bool BottomAnchor::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      if (watched == over_) place();
      break;
    case QEvent::Show:
    case QEvent::LayoutRequest:
      if (watched == anchored_) QTimer::singleShot(0, this, &BottomAnchor::place);
      break;
    default:
      break;
  }
  return false;
}
