#include "navigation/view/workbench/navigator_status_dot.h"

#include <QPainter>
#include <cmath>

NavigatorStatusDot::NavigatorStatusDot(qreal diameter, Theme::DynamicColor color, QWidget* parent)
    : QWidget(parent), diameter_(diameter), color_(color) {
  setFixedSize(sizeHint());
}

QSize NavigatorStatusDot::sizeHint() const {
  const int side = static_cast<int>(std::ceil(diameter_));
  return {side, side};
}

void NavigatorStatusDot::setColor(const Theme::DynamicColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void NavigatorStatusDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color_());
  const QRectF bounds(rect());
  p.drawEllipse(QRectF(bounds.center().x() - diameter_ / 2, bounds.center().y() - diameter_ / 2, diameter_, diameter_));
}
