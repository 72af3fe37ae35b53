// Placement of the embedded monitor panel in Qt's global coordinates (origin top left, y
// downward): the usable area, the centred frame, the grip's resize and its double-click reset.
// Pure functions of their arguments; any thread.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace MobileMonitorGeometry {

inline constexpr qreal kDefaultWidth = 820;
inline constexpr qreal kDefaultHeight = 480;
inline constexpr qreal kMinimumWidth = 280;
inline constexpr qreal kMinimumHeight = 400;
inline constexpr qreal kAreaInset = 12;

// The screen's available geometry (the 1440 x 900 rectangle at the origin when there is no
// screen), inset by 12 on every side.
QRectF usableArea(const std::optional<QRectF>& available);
// The requested size, at most the area's, centred in the area.
QRectF centred(const QSizeF& requested, const QRectF& area);
// The frame for a grip drag from `anchorPointer` (the press) to `pointer`: the top-left corner of
// `anchorFrame` stays, the bottom-right follows the pointer, at least 280 x 400 and at most the
// area's size (the area wins when it is smaller), kept inside the area.
QRectF resized(const QRectF& anchorFrame, const QPointF& anchorPointer, const QPointF& pointer, const QRectF& area);
// 820 x 480 with the top-left corner kept, not limited to the area's size, kept inside the area.
QRectF reset(const QRectF& frame, const QRectF& area);
// `rect` moved inside `area` wherever it fits; one too wide lies on the area's left edge, one too
// tall on its bottom edge.
QRectF keptInside(const QRectF& rect, const QRectF& area);

}  // namespace MobileMonitorGeometry
