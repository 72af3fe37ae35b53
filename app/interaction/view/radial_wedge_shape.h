// One wedge of the radial menu: an annular sector between two angles (degrees, clockwise from the
// positive x axis, as y grows downwards) whose four corners are rounded by quadratic curves.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <utility>

struct RadialWedgeShape {
  double startDeg = 0;
  double endDeg = 0;
  double inner = 100;
  double outer = 200;
  double corner = 18;

  // Wedge `index` of `count` (item 0 centred straight up, the rest clockwise), less its gaps.
  static RadialWedgeShape wedge(int index, int count);
  // The middle direction of wedge `index` of `count`, in degrees.
  static double middleDeg(int index, int count);
  // The gap on each side of a wedge, in degrees.
  static double gapDeg(int count);

  QPainterPath path(const QPointF& centre) const;
};
