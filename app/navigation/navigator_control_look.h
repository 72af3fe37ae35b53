// The look the navigator's small controls share: a glyph in textTertiary on a clear ground at
// rest, in textPrimary on rowFill under the pointer, in a small rounded rectangle that is also
// the hit shape.
#pragma once

#include <QColor>
#include <QRectF>
#include <optional>

#include "kit/theme.h"

class QEvent;
class QPainter;

namespace NavigatorControlLook {

QColor glyphColor(bool hovering, const std::optional<Theme::DynamicColor>& tint = std::nullopt);
// The rowFill ground while hovering, nothing at rest.
void paintGround(QPainter& painter, const QRectF& rect, qreal radius, bool hovering);
bool hits(const QRectF& rect, qreal radius, const QPointF& point);
// The hover flag an event sets (HoverEnter) or clears (HoverLeave, and Hide: Qt sends no leave to
// a widget hidden under the pointer); none for any other event.
std::optional<bool> hoverChange(const QEvent* event);

}  // namespace NavigatorControlLook
