// The outline of a rounded rectangle drawn from its top centre clockwise on screen (Qt's y grows
// downward), whole or cut at a share of its length: the keep-warm instrument's progress ring.
// Pure; any thread.
#pragma once

#include <QPainterPath>
#include <QRectF>

namespace PerimeterProgress {

// The corner radius used for `rect`: `radius` capped at half the shorter side, never below 0.
double effectiveRadius(const QRectF& rect, double radius);
// The whole outline: top centre, right edge, bottom, left edge, back to the top centre.
QPainterPath perimeter(const QRectF& rect, double radius);
// The outline from the top centre up to `fraction` (clamped to 0…1) of its length; empty at 0.
QPainterPath path(const QRectF& rect, double radius, double fraction);

}  // namespace PerimeterProgress
