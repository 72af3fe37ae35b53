#include "kit/widgets/glass_surface.h"

#include <QPainter>

GlassSurface::Look GlassSurface::look() const {
  if (reduceTransparency || contrastFloor >= 1) return Look::solid;
  return glassAvailable() ? Look::glass : Look::material;
}

QPainterPath GlassSurface::shape(const QRectF& rect) const {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

void GlassSurface::paintBackground(QPainter& painter, const QRectF& rect) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QPainterPath path = shape(rect);
  switch (look()) {
    case Look::solid:
      painter.fillPath(path, Theme::Colors::elevated());
      if (tint) painter.fillPath(path, Theme::withOpacity((*tint)(), 0.14));
      break;
    case Look::glass:
      // The nearest this desktop comes to glass: the tint over a light wash, then the floor.
      painter.fillPath(path, Theme::withOpacity(Theme::Colors::surface(), 0.55));
      if (tint) painter.fillPath(path, Theme::withOpacity((*tint)(), 0.14));
      painter.fillPath(path, Theme::withOpacity(Theme::Colors::surface(), contrastFloor));
      break;
    case Look::material:
      // A thin translucent material; tint and floor play no part.
      painter.fillPath(path, Theme::withOpacity(Theme::Colors::surface(), 0.72));
      break;
  }
  painter.restore();
}

void GlassSurface::paintBorder(QPainter& painter, const QRectF& rect) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  // Inside the shape: half the pen width in from the edge.
  const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
  painter.drawRoundedRect(inner, qMax<qreal>(0, radius - 0.5), qMax<qreal>(0, radius - 0.5));
  painter.restore();
}
