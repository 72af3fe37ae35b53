#include "kit/placement/monitor_anchor.h"

#include <algorithm>

namespace MonitorAnchor {

std::optional<QRectF> screen(const QRectF& rect, const QList<QRectF>& screens) {
  const QRectF target = rect.normalized();
  double best = 0;
  std::optional<QRectF> chosen;
  for (const QRectF& candidate : screens) {
    const QRectF overlap = candidate.normalized().intersected(target);
    const double area = overlap.width() * overlap.height();
    if (overlap.isEmpty() || area <= best) continue;
    best = area;
    chosen = candidate;
  }
  return chosen;
}

QRectF clamp(const QRectF& rect, const QRectF& area) {
  const QRectF r = rect.normalized();
  const QRectF a = area.normalized();
  // y grows upward here, so QRectF's top() is the minimum y and bottom() the maximum.
  const double x = std::min(std::max(r.left(), a.left()), std::max(a.left(), a.right() - r.width()));
  const double y = std::min(std::max(r.top(), a.top()), std::max(a.top(), a.bottom() - r.height()));
  return {x, y, r.width(), r.height()};
}

}  // namespace MonitorAnchor
