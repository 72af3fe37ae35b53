#include "kit/desktop_coordinates.h"

#include <QGuiApplication>
#include <QScreen>

namespace DesktopCoordinates {

qreal primaryBottom() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return 0;
  const QRect g = primary->geometry();
  return g.y() + g.height();
}

QPointF toQt(const QPointF& bottomLeftPoint) { return {bottomLeftPoint.x(), primaryBottom() - bottomLeftPoint.y()}; }

QPointF toBottomLeft(const QPointF& qtPoint) { return {qtPoint.x(), primaryBottom() - qtPoint.y()}; }

QRectF toQt(const QRectF& bottomLeftRect) {
  const QRectF r = bottomLeftRect.normalized();
  return {r.x(), primaryBottom() - r.y() - r.height(), r.width(), r.height()};
}

QRectF toBottomLeft(const QRectF& qtRect) {
  const QRectF r = qtRect.normalized();
  return {r.x(), primaryBottom() - r.y() - r.height(), r.width(), r.height()};
}

}  // namespace DesktopCoordinates
