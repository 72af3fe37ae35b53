#include "card/session_float_layout.h"

#include <algorithm>

#include "kit/placement/monitor_anchor.h"

void SessionFloatLayout::setCardSize(const QSizeF& size) {
  if (size == cardSize_) return;
  cardSize_ = size;
  Q_EMIT cardSizeChanged(size);
}

void SessionFloatLayout::setOpacity(double opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  Q_EMIT opacityChanged(opacity);
}

double SessionFloatLayout::clampedOpacity(double opacity) {
  return std::clamp(opacity, kMinimumOpacity, kMaximumOpacity);
}

QRectF SessionFloatLayout::dragged(const QRectF& startFrame, const QPointF& start, const QPointF& now,
                                   const QSizeF& maximum) {
  const QRectF f0 = startFrame.normalized();
  // y grows upward: moving the mouse down (smaller y) makes the float taller.
  const qreal width = f0.width() + (now.x() - start.x());
  const qreal height = f0.height() + (start.y() - now.y());
  const qreal w = std::min(std::max(width, kMinimumSize.width()), maximum.width());
  const qreal h = std::min(std::max(height, kMinimumSize.height()), maximum.height());
  return {f0.left(), f0.bottom() - h, w, h};
}

QRectF SessionFloatLayout::reset(const QRectF& frame, const std::optional<QRectF>& area) {
  const QRectF f = frame.normalized();
  const QRectF sized(f.left(), f.bottom() - kCardSize.height(), kCardSize.width(), kCardSize.height());
  return area ? MonitorAnchor::clamp(sized, *area) : sized;
}

QRectF SessionFloatLayout::maximized(const QRectF& area) {
  return area.normalized().adjusted(kMaximizeInset, kMaximizeInset, -kMaximizeInset, -kMaximizeInset);
}
