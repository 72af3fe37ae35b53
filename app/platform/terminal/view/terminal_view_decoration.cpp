// TerminalView: the rounded decoration (border, veil, the corners outside the shape).
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/terminal/view/terminal_view.h"

namespace {

// The square holding the arc of `corner` in `rect`'s shape rounded by `radius`: the arcs are those
// of QPainterPath::addRoundedRect.
QRectF cornerEllipse(const QRectF& rect, qreal radius, Qt::Corner corner) {
  const qreal diameter = 2 * radius;
  const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
  const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
  // rect.right() and rect.bottom() are x + width and y + height, for a QRectF.
  return {right ? rect.right() - diameter : rect.left(), bottom ? rect.bottom() - diameter : rect.top(), diameter,
          diameter};
}

// The four pieces of `rect` outside its shape rounded by `radius`, one for each corner: from the
// rectangle's corner along one edge to where the arc meets it, along the arc, and back.
std::array<QPainterPath, 4> roundedCornerPieces(const QRectF& rect, qreal radius) {
  const auto corner = [&](QPointF at, QPointF alongEdge, Qt::Corner which, qreal startAngle) {
    QPainterPath path(at);
    path.lineTo(alongEdge);
    path.arcTo(cornerEllipse(rect, radius, which), startAngle, 90);
    path.closeSubpath();
    return path;
  };
  return {corner(rect.topLeft(), {rect.left() + radius, rect.top()}, Qt::TopLeftCorner, 90),
          corner(rect.topRight(), {rect.right(), rect.top() + radius}, Qt::TopRightCorner, 0),
          corner(rect.bottomRight(), {rect.right() - radius, rect.bottom()}, Qt::BottomRightCorner, 270),
          corner(rect.bottomLeft(), {rect.left(), rect.bottom() - radius}, Qt::BottomLeftCorner, 180)};
}

// The rows of `rect` from its top down to `upperSeam` and from `lowerSeam` down to its bottom, as
// far as they are inside its shape rounded by `radius` (the seams at least `radius` in).
std::array<QPainterPath, 2> roundedShapeEnds(const QRectF& rect, qreal radius, qreal upperSeam, qreal lowerSeam) {
  QPainterPath upper({rect.left(), upperSeam});
  upper.lineTo(rect.left(), rect.top() + radius);
  upper.arcTo(cornerEllipse(rect, radius, Qt::TopLeftCorner), 180, -90);
  upper.arcTo(cornerEllipse(rect, radius, Qt::TopRightCorner), 90, -90);
  upper.lineTo(rect.right(), upperSeam);
  upper.closeSubpath();
  QPainterPath lower({rect.right(), lowerSeam});
  lower.lineTo(rect.right(), rect.bottom() - radius);
  lower.arcTo(cornerEllipse(rect, radius, Qt::BottomRightCorner), 0, -90);
  lower.arcTo(cornerEllipse(rect, radius, Qt::BottomLeftCorner), 270, -90);
  lower.lineTo(rect.left(), lowerSeam);
  lower.closeSubpath();
  return {upper, lower};
}

// Veils the rounded shape of `rect`: its two ends as paths, the rows between them as rectangles
// of kVeilRows rows at most (see paintDecoration). The seams lie between two rows of pixels, so
// that no pixel is veiled twice.
void paintVeil(QPainter& painter, const QRectF& rect, qreal radius, const QColor& veil) {
  constexpr qreal kVeilRows = 64;
  qreal first = rect.top();
  qreal last = rect.bottom();
  if (radius > 0) {
    first = std::ceil(rect.top() + radius);
    last = std::max(first, std::floor(rect.bottom() - radius));
    for (const QPainterPath& end : roundedShapeEnds(rect, radius, first, last)) painter.fillPath(end, veil);
  }
  for (qreal top = first; top < last; top += kVeilRows)
    painter.fillRect(QRectF(rect.left(), top, rect.width(), std::min(kVeilRows, last - top)), veil);
}

}  // namespace

void TerminalView::paintDecoration(QPainter& painter, const QRectF& rect, const Decoration& decoration) {
  // As QPainterPath::addRoundedRect takes it: at most half the width or the height.
  const qreal radius = std::clamp<qreal>(decoration.cornerRadius, 0, std::min(rect.width(), rect.height()) / 2);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (decoration.borderWidth > 0 && decoration.border.isValid() && decoration.border.alpha() > 0) {
    const qreal half = decoration.borderWidth / 2;
    const qreal inner = std::max<qreal>(0, radius - half);
    painter.setPen(QPen(decoration.border, decoration.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), inner, inner);
  }
  // Every fill here covers a few dozen rows at most, which the raster engine blends on this thread.
  // A fill over more rows the engine splits over its worker threads, and the frame waits for
  // them: on a loaded machine (many terminals flooding) behind every other runnable thread, so
  // that the frame of the terminal being typed into, painted in the same pass, waits too.
  if (decoration.veil.isValid() && decoration.veil.alpha() > 0) paintVeil(painter, rect, radius, decoration.veil);
  if (radius > 0 && decoration.outside.isValid() && decoration.outside.alpha() > 0) {
    for (const QPainterPath& corner : roundedCornerPieces(rect, radius)) painter.fillPath(corner, decoration.outside);
  }
  painter.restore();
}

