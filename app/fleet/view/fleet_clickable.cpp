#include "fleet/view/fleet_clickable.h"

#include <QMouseEvent>

#include "kit/widgets/navigator/navigator_pointer_modifier.h"

FleetClickable::FleetClickable(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  navigatorPointer(this);
}

void FleetClickable::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QWidget::enterEvent(event);
}

void FleetClickable::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QWidget::leaveEvent(event);
}

void FleetClickable::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void FleetClickable::mouseReleaseEvent(QMouseEvent* event) {
  const bool tapped = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (tapped && onTap) onTap();
}
