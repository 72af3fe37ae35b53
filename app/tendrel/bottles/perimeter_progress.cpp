#include "tendrel/bottles/perimeter_progress.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One piece of the outline: a straight line to `to`, or a quarter arc about `centre` starting at
// `startDegrees` (measured with y downward, so increasing angles run clockwise on screen).
struct PerimeterPiece {
  bool arc = false;
  QPointF to;
  QPointF centre;
  double startDegrees = 0;
  double radius = 0;
  double length = 0;
};

QList<PerimeterPiece> perimeterPieces(const QRectF& rect, double r) {
  const double cx = rect.center().x();
  const double quarter = std::numbers::pi * r / 2;
  const auto line = [](QPointF from, QPointF to) {
    return PerimeterPiece{false, to, {}, 0, 0, std::hypot(to.x() - from.x(), to.y() - from.y())};
  };
  const auto arc = [&](QPointF centre, double start) { return PerimeterPiece{true, {}, centre, start, r, quarter}; };
  const double left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
  return {line({cx, top}, {right - r, top}),          arc({right - r, top + r}, -90),
          line({right, top + r}, {right, bottom - r}), arc({right - r, bottom - r}, 0),
          line({right - r, bottom}, {left + r, bottom}), arc({left + r, bottom - r}, 90),
          line({left, bottom - r}, {left, top + r}),   arc({left + r, top + r}, 180),
          line({left + r, top}, {cx, top})};
}

// Appends `share` (0…1) of the piece to `path`, which stands at the piece's start.
void appendPiece(QPainterPath& path, const PerimeterPiece& piece, double share) {
  if (!piece.arc) {
    const QPointF from = path.currentPosition();
    path.lineTo(from + (piece.to - from) * share);
    return;
  }
  const QRectF box(piece.centre.x() - piece.radius, piece.centre.y() - piece.radius, 2 * piece.radius, 2 * piece.radius);
  // Qt's arc angles grow counter-clockwise on screen: a clockwise sweep is negative.
  path.arcTo(box, -piece.startDegrees, -90 * share);
}

}  // namespace

namespace PerimeterProgress {

double effectiveRadius(const QRectF& rect, double radius) {
  return std::max(0.0, std::min(radius, std::min(rect.width(), rect.height()) / 2));
}

QPainterPath perimeter(const QRectF& rect, double radius) { return path(rect, radius, 1); }

QPainterPath path(const QRectF& rect, double radius, double fraction) {
  QPainterPath out;
  const double share = std::clamp(fraction, 0.0, 1.0);
  if (share <= 0 || std::isnan(fraction)) return out;
  const QList<PerimeterPiece> pieces = perimeterPieces(rect, effectiveRadius(rect, radius));
  double total = 0;
  for (const PerimeterPiece& piece : pieces) total += piece.length;
  out.moveTo(rect.center().x(), rect.top());
  double left = total * share;
  for (const PerimeterPiece& piece : pieces) {
    if (left <= 0) break;
    if (piece.length <= 0) continue;
    const double part = std::min(1.0, left / piece.length);
    appendPiece(out, piece, part);
    left -= piece.length;
  }
  return out;
}

}  // namespace PerimeterProgress
