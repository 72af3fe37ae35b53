#include "decisions/view/tap_widget.h"

#include <QMouseEvent>

TapWidget::TapWidget(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void TapWidget::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void TapWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  const bool tapped = pressed_ && inside && event->button() == Qt::LeftButton;
  pressed_ = false;
  if (tapped && isEnabled() && onClick) onClick();
}
