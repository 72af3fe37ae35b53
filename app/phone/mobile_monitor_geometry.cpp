#include "phone/mobile_monitor_geometry.h"

#include <algorithm>

#include "kit/placement/monitor_anchor.h"
#include "kit/desktop_coordinates.h"

namespace MobileMonitorGeometry {

QRectF usableArea(const std::optional<QRectF>& available) {
  const QRectF screen = available && !available->isEmpty() ? *available : QRectF(0, 0, 1440, 900);
  return screen.adjusted(kAreaInset, kAreaInset, -kAreaInset, -kAreaInset);
}

QRectF centred(const QSizeF& requested, const QRectF& area) {
  const qreal width = std::min(requested.width(), area.width());
  const qreal height = std::min(requested.height(), area.height());
  const QRectF rect(area.center().x() - width * 0.5, area.center().y() - height * 0.5, width, height);
  return keptInside(rect, area);
}

QRectF resized(const QRectF& anchorFrame, const QPointF& anchorPointer, const QPointF& pointer, const QRectF& area) {
  // y grows downward here, so dragging down makes the panel taller.
  const QPointF delta = pointer - anchorPointer;
  const qreal width = std::min(std::max(kMinimumWidth, anchorFrame.width() + delta.x()), area.width());
  const qreal height = std::min(std::max(kMinimumHeight, anchorFrame.height() + delta.y()), area.height());
  return keptInside(QRectF(anchorFrame.topLeft(), QSizeF(width, height)), area);
}

QRectF reset(const QRectF& frame, const QRectF& area) {
  return keptInside(QRectF(frame.topLeft(), QSizeF(kDefaultWidth, kDefaultHeight)), area);
}

QRectF keptInside(const QRectF& rect, const QRectF& area) {
  // The clamp works in bottom-left coordinates: both rectangles go there and back.
  const QRectF clamped =
      MonitorAnchor::clamp(DesktopCoordinates::toBottomLeft(rect), DesktopCoordinates::toBottomLeft(area));
  return DesktopCoordinates::toQt(clamped);
}

}  // namespace MobileMonitorGeometry
