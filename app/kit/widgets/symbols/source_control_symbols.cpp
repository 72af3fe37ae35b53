#include "kit/widgets/symbols/source_control_symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace Symbols {
namespace {

QPointF scmPoint(const QRectF& r, qreal x, qreal y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }

void scmStroke(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(QPen(c, r.width() * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
}

// A circle with a horizontal bar, and a vertical one for "plus".
void circleWithBars(QPainter& p, const QRectF& r, const QColor& c, bool plus) {
  scmStroke(p, r, c);
  p.drawEllipse(r.adjusted(r.width() * 0.08, r.height() * 0.08, -r.width() * 0.08, -r.height() * 0.08));
  p.drawLine(scmPoint(r, 0.3, 0.5), scmPoint(r, 0.7, 0.5));
  if (plus) p.drawLine(scmPoint(r, 0.5, 0.3), scmPoint(r, 0.5, 0.7));
}

// A four-pointed star centred at (x, y), `size` a fraction of the square.
void sparkleAt(QPainter& p, const QRectF& r, qreal x, qreal y, qreal size) {
  QPainterPath star;
  const qreal k = size * 0.22;
  star.moveTo(scmPoint(r, x, y - size));
  star.quadTo(scmPoint(r, x + k, y - k), scmPoint(r, x + size, y));
  star.quadTo(scmPoint(r, x + k, y + k), scmPoint(r, x, y + size));
  star.quadTo(scmPoint(r, x - k, y + k), scmPoint(r, x - size, y));
  star.quadTo(scmPoint(r, x - k, y - k), scmPoint(r, x, y - size));
  p.drawPath(star);
}

}  // namespace

const std::map<QString, SourceControlSymbolDrawing>& sourceControlSymbolDrawings() {
  static const std::map<QString, SourceControlSymbolDrawing> table{
      {"plus.circle", [](QPainter& p, const QRectF& r, const QColor& c) { circleWithBars(p, r, c, true); }},
      {"minus.circle", [](QPainter& p, const QRectF& r, const QColor& c) { circleWithBars(p, r, c, false); }},
      {"arrow.uturn.backward",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         scmStroke(p, r, c);
         QPainterPath hook;
         hook.moveTo(scmPoint(r, 0.22, 0.38));
         hook.lineTo(scmPoint(r, 0.62, 0.38));
         hook.cubicTo(scmPoint(r, 0.92, 0.38), scmPoint(r, 0.92, 0.82), scmPoint(r, 0.62, 0.82));
         hook.lineTo(scmPoint(r, 0.42, 0.82));
         p.drawPath(hook);
         p.drawLine(scmPoint(r, 0.22, 0.38), scmPoint(r, 0.38, 0.22));
         p.drawLine(scmPoint(r, 0.22, 0.38), scmPoint(r, 0.38, 0.54));
       }},
      {"doc.text.magnifyingglass",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         scmStroke(p, r, c);
         p.drawRoundedRect(QRectF(scmPoint(r, 0.16, 0.08), scmPoint(r, 0.68, 0.88)), r.width() * 0.06, r.width() * 0.06);
         p.drawLine(scmPoint(r, 0.28, 0.3), scmPoint(r, 0.56, 0.3));
         p.drawLine(scmPoint(r, 0.28, 0.46), scmPoint(r, 0.46, 0.46));
         p.drawEllipse(QRectF(scmPoint(r, 0.5, 0.5), scmPoint(r, 0.8, 0.8)));
         p.drawLine(scmPoint(r, 0.78, 0.78), scmPoint(r, 0.92, 0.92));
       }},
      {"arrow.triangle.merge",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         scmStroke(p, r, c);
         p.drawLine(scmPoint(r, 0.25, 0.92), scmPoint(r, 0.25, 0.62));
         p.drawLine(scmPoint(r, 0.25, 0.62), scmPoint(r, 0.5, 0.32));
         p.drawLine(scmPoint(r, 0.75, 0.92), scmPoint(r, 0.75, 0.62));
         p.drawLine(scmPoint(r, 0.75, 0.62), scmPoint(r, 0.5, 0.32));
         p.drawLine(scmPoint(r, 0.5, 0.32), scmPoint(r, 0.5, 0.08));
         p.drawLine(scmPoint(r, 0.5, 0.08), scmPoint(r, 0.36, 0.22));
         p.drawLine(scmPoint(r, 0.5, 0.08), scmPoint(r, 0.64, 0.22));
       }},
      {"sparkles",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         sparkleAt(p, r, 0.42, 0.56, 0.36);
         sparkleAt(p, r, 0.78, 0.22, 0.16);
       }},
      {"gearshape",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         scmStroke(p, r, c);
         const QPointF centre = scmPoint(r, 0.5, 0.5);
         for (int tooth = 0; tooth < 8; ++tooth) {
           const qreal angle = tooth * M_PI / 4;
           p.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * r.width() * 0.3,
                      centre + QPointF(std::cos(angle), std::sin(angle)) * r.width() * 0.44);
         }
         p.drawEllipse(centre, r.width() * 0.3, r.height() * 0.3);
         p.drawEllipse(centre, r.width() * 0.11, r.height() * 0.11);
       }},
      {"square.and.arrow.down",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         scmStroke(p, r, c);
         QPainterPath tray;
         tray.moveTo(scmPoint(r, 0.34, 0.4));
         tray.lineTo(scmPoint(r, 0.18, 0.4));
         tray.lineTo(scmPoint(r, 0.18, 0.92));
         tray.lineTo(scmPoint(r, 0.82, 0.92));
         tray.lineTo(scmPoint(r, 0.82, 0.4));
         tray.lineTo(scmPoint(r, 0.66, 0.4));
         p.drawPath(tray);
         p.drawLine(scmPoint(r, 0.5, 0.08), scmPoint(r, 0.5, 0.66));
         p.drawLine(scmPoint(r, 0.5, 0.66), scmPoint(r, 0.36, 0.52));
         p.drawLine(scmPoint(r, 0.5, 0.66), scmPoint(r, 0.64, 0.52));
       }},
  };
  return table;
}

}  // namespace Symbols
