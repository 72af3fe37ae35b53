#include "interaction/view/radial_wedge_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QPointF onCircle(const QPointF& centre, double degrees, double radius) {
  const double a = degrees * std::numbers::pi / 180;
  return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// An arc about `centre` from one clockwise angle to another (Qt counts angles the other way).
void arcAbout(QPainterPath& path, const QPointF& centre, double radius, double fromDeg, double toDeg) {
  path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -fromDeg, -(toDeg - fromDeg));
}

}  // namespace

double RadialWedgeShape::gapDeg(int count) { return std::min(0.08 * (360.0 / count), 4.0); }

double RadialWedgeShape::middleDeg(int index, int count) { return (static_cast<double>(index) / count) * 360 - 90; }

RadialWedgeShape RadialWedgeShape::wedge(int index, int count) {
  const double step = 360.0 / count;
  const double middle = index * step - 90;
  const double gap = gapDeg(count);
  return {middle - step / 2 + gap, middle + step / 2 - gap, 100, 200, 18};
}

QPainterPath RadialWedgeShape::path(const QPointF& c) const {
  const double s = startDeg, e = endDeg, ri = inner, ro = outer;
  const double cr = std::min((ro - ri) / 2 - 1, corner);
  const double maxA = (e - s) / 2 - 0.5;
  const double aOut = std::min(cr / ro * 180 / std::numbers::pi, maxA);
  const double aIn = std::min(cr / std::max(ri, 1.0) * 180 / std::numbers::pi, maxA);
  QPainterPath path;
  path.moveTo(onCircle(c, s + aOut, ro));
  arcAbout(path, c, ro, s + aOut, e - aOut);
  path.quadTo(onCircle(c, e, ro), onCircle(c, e, ro - cr));
  path.lineTo(onCircle(c, e, ri + cr));
  path.quadTo(onCircle(c, e, ri), onCircle(c, e - aIn, ri));
  arcAbout(path, c, ri, e - aIn, s + aIn);
  path.quadTo(onCircle(c, s, ri), onCircle(c, s, ri + cr));
  path.lineTo(onCircle(c, s, ro - cr));
  path.quadTo(onCircle(c, s, ro), onCircle(c, s + aOut, ro));
  path.closeSubpath();
  return path;
}
