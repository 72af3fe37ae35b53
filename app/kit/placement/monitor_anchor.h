// Geometry of edge-docked panels: the screen a frame is on, and keeping a frame inside an area.
// Rectangles are in bottom-left global coordinates (origin at the primary screen's lower left, y
// upward) and read standardised; the windows that use them convert (DesktopCoordinates).
#pragma once

#include <QList>
#include <QRectF>
#include <optional>

namespace MonitorAnchor {

// The screen that overlaps `rect` by the largest area, the first listed on a tie; nothing when
// none overlaps it by a positive area (touching along an edge does not count).
std::optional<QRectF> screen(const QRectF& rect, const QList<QRectF>& screens);
// `rect` moved, its size kept, to lie inside `area` wherever it fits; one too wide sits at the
// area's left edge, one too tall at its bottom.
QRectF clamp(const QRectF& rect, const QRectF& area);

}  // namespace MonitorAnchor
