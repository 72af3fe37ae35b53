#include "gestures/landmarks/hand_rect.h"

#include <cmath>

QPointF HandRect::toFrame(QPointF inside) const {
  const double x = inside.x() - 0.5, y = inside.y() - 0.5;
  const double c = std::cos(rotation), s = std::sin(rotation);
  return {centre.x() + (c * x - s * y) * width, centre.y() + (s * x + c * y) * height};
}

QPointF HandRect::fromFrame(QPointF frame) const {
  const double a = (frame.x() - centre.x()) / width, b = (frame.y() - centre.y()) / height;
  const double c = std::cos(rotation), s = std::sin(rotation);
  return {c * a + s * b + 0.5, -s * a + c * b + 0.5};
}
