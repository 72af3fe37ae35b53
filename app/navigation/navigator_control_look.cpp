#include "navigation/navigator_control_look.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace NavigatorControlLook {

QColor glyphColor(bool hovering, const std::optional<Theme::DynamicColor>& tint) {
  if (tint) return (*tint)();
  return hovering ? Theme::Colors::textPrimary() : Theme::Colors::textTertiary();
}

void paintGround(QPainter& painter, const QRectF& rect, qreal radius, bool hovering) {
  if (!hovering) return;
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  painter.fillPath(shape, Theme::Colors::rowFill());
}

bool hits(const QRectF& rect, qreal radius, const QPointF& point) {
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  return shape.contains(point);
}

std::optional<bool> hoverChange(const QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter: return true;
    case QEvent::HoverLeave:
    case QEvent::Hide: return false;
    default: return std::nullopt;
  }
}

}  // namespace NavigatorControlLook
