#include "screen/frame_corners.h"

#include <QLineF>
#include <algorithm>

namespace {

QPointF clampedTo(const QPointF& p, const QSizeF& size) {
  return {std::clamp(p.x(), 0.0, size.width()), std::clamp(p.y(), 0.0, size.height())};
}

qreal cornerDistance(const QPointF& a, const QPointF& b) { return QLineF(a, b).length(); }

void smooth(std::optional<QPointF>& disp, const std::optional<QPointF>& pos) {
  if (!pos) return;
  disp = disp ? *disp + FrameCorners::alpha * (*pos - *disp) : *pos;
}

}  // namespace

QList<QPointF> FrameCorners::okPoints(const QList<FrameHand>& hands, const QSizeF& size) {
  QList<QPointF> points;
  for (const FrameHand& hand : hands) {
    if (hand.pose != GestureKind::ok) continue;
    points.append({(1 - hand.point.x()) * size.width(), (1 - hand.point.y()) * size.height()});
    if (points.size() == 2) break;
  }
  return points;
}

void FrameCorners::place(const QList<QPointF>& points, const QSizeF& size) {
  QList<QPointF> sorted = points;
  std::stable_sort(sorted.begin(), sorted.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  posA_ = dispA_ = refA_ = clampedTo(sorted[0], size);
  posB_ = dispB_ = refB_ = clampedTo(sorted[1], size);
  established_ = true;
}

void FrameCorners::move(std::optional<QPointF>& pos, std::optional<QPointF>& ref, const QPointF& q) {
  if (ref) *pos += gain * (q - *ref);
  ref = q;
}

bool FrameCorners::update(const QList<QPointF>& points, const QSizeF& size) {
  if (!established_) {
    if (points.size() < 2) return false;
    place(points, size);
    return true;
  }
  if (points.size() >= 2) {
    const QPointF p0 = points[0], p1 = points[1];
    const qreal straight = cornerDistance(p0, *posA_) + cornerDistance(p1, *posB_);
    const qreal swapped = cornerDistance(p0, *posB_) + cornerDistance(p1, *posA_);
    const bool swap = swapped < straight;
    move(posA_, refA_, swap ? p1 : p0);
    move(posB_, refB_, swap ? p0 : p1);
  } else if (points.size() == 1) {
    const QPointF p = points[0];
    if (cornerDistance(p, *posB_) >= cornerDistance(p, *posA_)) {
      move(posA_, refA_, p);
      refB_.reset();
    } else {
      move(posB_, refB_, p);
      refA_.reset();
    }
  } else {
    forgetHands();
  }
  posA_ = clampedTo(*posA_, size);
  posB_ = clampedTo(*posB_, size);
  smooth(dispA_, posA_);
  smooth(dispB_, posB_);
  return !points.isEmpty();
}

std::optional<QRectF> FrameCorners::rect() const {
  if (!dispA_ || !dispB_) return std::nullopt;
  return QRectF(QPointF(std::min(dispA_->x(), dispB_->x()), std::min(dispA_->y(), dispB_->y())),
                QSizeF(std::abs(dispA_->x() - dispB_->x()), std::abs(dispA_->y() - dispB_->y())));
}
