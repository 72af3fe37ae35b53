#include "kit/placement/monitor_placement.h"

#include "kit/placement/monitor_anchor.h"

namespace MonitorPlacement {

// QRectF's top() is the minimum y here (y grows upward) and bottom() the maximum.
QRectF dock(const QSizeF& size, const QRectF& reference, OpenDirection direction, CrossAnchor anchor) {
  const QRectF r = reference.normalized();
  const double w = size.width();
  const double h = size.height();
  double x = r.left();
  double y = r.top();
  switch (direction) {
    case OpenDirection::left: x = r.right() - w; break;
    case OpenDirection::right: break;
    case OpenDirection::up: break;
    case OpenDirection::down: y = r.bottom() - h; break;
  }
  switch (anchor) {
    case CrossAnchor::top: y = r.bottom() - h; break;
    case CrossAnchor::bottom: y = r.top(); break;
    case CrossAnchor::left: x = r.left(); break;
    case CrossAnchor::right: x = r.right() - w; break;
  }
  return {x, y, w, h};
}

std::pair<OpenDirection, CrossAnchor> evaluate(const QRectF& spine, const QRectF& area, MonitorOrientation orientation) {
  const QPointF s = spine.normalized().center();
  const QPointF a = area.normalized().center();
  if (orientation == MonitorOrientation::vertical)
    return {a.x() > s.x() ? OpenDirection::right : OpenDirection::left, a.y() > s.y() ? CrossAnchor::bottom : CrossAnchor::top};
  return {a.y() > s.y() ? OpenDirection::up : OpenDirection::down, a.x() > s.x() ? CrossAnchor::left : CrossAnchor::right};
}

QRectF remap(const QRectF& frame, const std::optional<QRectF>& recordedScreen, const QRectF& target) {
  const QRectF f = frame.normalized();
  const QRectF t = target.normalized();
  double x = t.left();
  double y = t.top();
  if (recordedScreen && recordedScreen->normalized().width() > 0 && recordedScreen->normalized().height() > 0) {
    const QRectF p = recordedScreen->normalized();
    x = t.left() + t.width() * (f.left() - p.left()) / p.width();
    y = t.top() + t.height() * (f.top() - p.top()) / p.height();
  }
  return MonitorAnchor::clamp({x, y, f.width(), f.height()}, t);
}

}  // namespace MonitorPlacement
