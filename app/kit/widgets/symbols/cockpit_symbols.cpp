#include "kit/widgets/symbols/cockpit_symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace Symbols {
namespace {

QPen outlinePen(const QColor& color, const QRectF& r, qreal fraction = 0.08) {
  return QPen(color, r.width() * fraction, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPointF fractionOf(const QRectF& r, qreal x, qreal y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }

QRectF part(const QRectF& r, qreal x, qreal y, qreal w, qreal h) {
  return {r.left() + r.width() * x, r.top() + r.height() * y, r.width() * w, r.height() * h};
}

void outline(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(outlinePen(c, r));
  p.setBrush(Qt::NoBrush);
}

void filled(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
}

// A grid of n × n rounded cells inside the symbol.
void cellGrid(QPainter& p, const QRectF& r, const QColor& c, int n) {
  outline(p, r, c);
  const qreal gap = 0.08;
  const qreal side = (0.84 - gap * (n - 1)) / n;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col)
      p.drawRoundedRect(part(r, 0.08 + col * (side + gap), 0.08 + row * (side + gap), side, side), r.width() * 0.04,
                        r.width() * 0.04);
}

void bell(QPainter& p, const QRectF& r, const QColor& c, bool fill) {
  QPainterPath path;
  path.moveTo(fractionOf(r, 0.2, 0.72));
  path.cubicTo(fractionOf(r, 0.28, 0.6), fractionOf(r, 0.22, 0.18), fractionOf(r, 0.5, 0.16));
  path.cubicTo(fractionOf(r, 0.78, 0.18), fractionOf(r, 0.72, 0.6), fractionOf(r, 0.8, 0.72));
  path.closeSubpath();
  if (fill) filled(p, c); else outline(p, r, c);
  p.drawPath(path);
  filled(p, c);
  p.drawEllipse(fractionOf(r, 0.5, 0.84), r.width() * 0.08, r.width() * 0.08);
}

void chevron(QPainter& p, const QRectF& r, const QColor& c, bool up) {
  p.setPen(outlinePen(c, r, 0.12));
  p.setBrush(Qt::NoBrush);
  const qreal tip = up ? 0.3 : 0.7;
  const qreal ends = up ? 0.68 : 0.32;
  p.drawPolyline(QPolygonF({fractionOf(r, 0.2, ends), fractionOf(r, 0.5, tip), fractionOf(r, 0.8, ends)}));
}

}  // namespace

const std::map<QString, CockpitSymbolDrawing>& cockpitSymbolDrawings() {
  static const std::map<QString, CockpitSymbolDrawing> table{
      {"steeringwheel",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawEllipse(part(r, 0.1, 0.1, 0.8, 0.8));
         p.drawEllipse(fractionOf(r, 0.5, 0.5), r.width() * 0.1, r.width() * 0.1);
         p.drawLine(fractionOf(r, 0.1, 0.5), fractionOf(r, 0.4, 0.5));
         p.drawLine(fractionOf(r, 0.6, 0.5), fractionOf(r, 0.9, 0.5));
         p.drawLine(fractionOf(r, 0.5, 0.6), fractionOf(r, 0.5, 0.9));
       }},
      {"clock.arrow.circlepath",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawArc(part(r, 0.12, 0.12, 0.76, 0.76), 120 * 16, 300 * 16);
         p.drawLine(fractionOf(r, 0.5, 0.3), fractionOf(r, 0.5, 0.5));
         p.drawLine(fractionOf(r, 0.5, 0.5), fractionOf(r, 0.64, 0.6));
         p.drawPolyline(QPolygonF({fractionOf(r, 0.1, 0.2), fractionOf(r, 0.2, 0.32), fractionOf(r, 0.34, 0.22)}));
       }},
      {"chart.bar.doc.horizontal",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawRoundedRect(part(r, 0.16, 0.08, 0.68, 0.84), r.width() * 0.08, r.width() * 0.08);
         p.drawLine(fractionOf(r, 0.3, 0.32), fractionOf(r, 0.7, 0.32));
         p.drawLine(fractionOf(r, 0.3, 0.5), fractionOf(r, 0.56, 0.5));
         p.drawLine(fractionOf(r, 0.3, 0.68), fractionOf(r, 0.64, 0.68));
       }},
      {"megaphone",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawPolygon(QPolygonF({fractionOf(r, 0.12, 0.4), fractionOf(r, 0.76, 0.14), fractionOf(r, 0.76, 0.86),
                                  fractionOf(r, 0.12, 0.6)}));
         p.drawLine(fractionOf(r, 0.3, 0.64), fractionOf(r, 0.36, 0.86));
         p.drawLine(fractionOf(r, 0.88, 0.4), fractionOf(r, 0.88, 0.6));
       }},
      {"bell", [](QPainter& p, const QRectF& r, const QColor& c) { bell(p, r, c, false); }},
      {"bell.fill", [](QPainter& p, const QRectF& r, const QColor& c) { bell(p, r, c, true); }},
      {"key.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         filled(p, c);
         p.drawEllipse(fractionOf(r, 0.32, 0.5), r.width() * 0.22, r.width() * 0.22);
         p.drawRect(part(r, 0.45, 0.44, 0.45, 0.12));
         p.drawRect(part(r, 0.72, 0.5, 0.08, 0.2));
       }},
      {"qrcode",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         for (const QPointF corner : {QPointF(0.1, 0.1), QPointF(0.6, 0.1), QPointF(0.1, 0.6)})
           p.drawRect(part(r, corner.x(), corner.y(), 0.3, 0.3));
         filled(p, c);
         p.drawRect(part(r, 0.62, 0.62, 0.12, 0.12));
         p.drawRect(part(r, 0.78, 0.78, 0.12, 0.12));
       }},
      {"sidebar.left",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawRoundedRect(part(r, 0.08, 0.16, 0.84, 0.68), r.width() * 0.1, r.width() * 0.1);
         p.drawLine(fractionOf(r, 0.38, 0.16), fractionOf(r, 0.38, 0.84));
       }},
      {"play.circle",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawEllipse(part(r, 0.08, 0.08, 0.84, 0.84));
         filled(p, c);
         const QPointF triangle[] = {fractionOf(r, 0.4, 0.3), fractionOf(r, 0.72, 0.5), fractionOf(r, 0.4, 0.7)};
         p.drawPolygon(triangle, 3);
       }},
      {"plus",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(outlinePen(c, r, 0.12));
         p.drawLine(fractionOf(r, 0.5, 0.16), fractionOf(r, 0.5, 0.84));
         p.drawLine(fractionOf(r, 0.16, 0.5), fractionOf(r, 0.84, 0.5));
       }},
      {"figure.child.circle.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         filled(p, c);
         p.drawEllipse(part(r, 0.04, 0.04, 0.92, 0.92));
         p.save();
         p.setCompositionMode(QPainter::CompositionMode_Clear);
         p.drawEllipse(fractionOf(r, 0.5, 0.3), r.width() * 0.09, r.width() * 0.09);
         p.setPen(outlinePen(Qt::black, r, 0.1));
         p.drawLine(fractionOf(r, 0.5, 0.42), fractionOf(r, 0.5, 0.62));
         p.drawLine(fractionOf(r, 0.5, 0.62), fractionOf(r, 0.38, 0.78));
         p.drawLine(fractionOf(r, 0.5, 0.62), fractionOf(r, 0.62, 0.78));
         p.drawLine(fractionOf(r, 0.34, 0.48), fractionOf(r, 0.66, 0.48));
         p.restore();
       }},
      {"square.stack.3d.up",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         for (int i = 0; i < 3; ++i) {
           const qreal y = 0.2 + i * 0.2;
           p.drawPolygon(QPolygonF({fractionOf(r, 0.5, y - 0.12), fractionOf(r, 0.88, y), fractionOf(r, 0.5, y + 0.12),
                                    fractionOf(r, 0.12, y)}));
         }
       }},
      {"terminal",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawRoundedRect(part(r, 0.06, 0.14, 0.88, 0.72), r.width() * 0.1, r.width() * 0.1);
         p.drawPolyline(QPolygonF({fractionOf(r, 0.24, 0.36), fractionOf(r, 0.38, 0.5), fractionOf(r, 0.24, 0.64)}));
         p.drawLine(fractionOf(r, 0.46, 0.64), fractionOf(r, 0.7, 0.64));
       }},
      {"sparkle",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         filled(p, c);
         p.drawPolygon(QPolygonF({fractionOf(r, 0.5, 0.06), fractionOf(r, 0.6, 0.4), fractionOf(r, 0.94, 0.5),
                                  fractionOf(r, 0.6, 0.6), fractionOf(r, 0.5, 0.94), fractionOf(r, 0.4, 0.6),
                                  fractionOf(r, 0.06, 0.5), fractionOf(r, 0.4, 0.4)}));
       }},
      {"rectangle",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawRoundedRect(part(r, 0.08, 0.2, 0.84, 0.6), r.width() * 0.08, r.width() * 0.08);
       }},
      {"rectangle.split.2x1",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawRoundedRect(part(r, 0.08, 0.2, 0.84, 0.6), r.width() * 0.08, r.width() * 0.08);
         p.drawLine(fractionOf(r, 0.5, 0.2), fractionOf(r, 0.5, 0.8));
       }},
      {"square.grid.2x2", [](QPainter& p, const QRectF& r, const QColor& c) { cellGrid(p, r, c, 2); }},
      {"square.grid.3x3", [](QPainter& p, const QRectF& r, const QColor& c) { cellGrid(p, r, c, 3); }},
      {"tray",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawPolyline(QPolygonF({fractionOf(r, 0.1, 0.5), fractionOf(r, 0.34, 0.5), fractionOf(r, 0.4, 0.62),
                                   fractionOf(r, 0.6, 0.62), fractionOf(r, 0.66, 0.5), fractionOf(r, 0.9, 0.5)}));
         p.drawRoundedRect(part(r, 0.1, 0.2, 0.8, 0.6), r.width() * 0.08, r.width() * 0.08);
       }},
      {"arrow.triangle.branch",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawLine(fractionOf(r, 0.3, 0.9), fractionOf(r, 0.3, 0.14));
         p.drawPolyline(QPolygonF({fractionOf(r, 0.3, 0.6), fractionOf(r, 0.72, 0.36), fractionOf(r, 0.72, 0.14)}));
         p.drawPolyline(QPolygonF({fractionOf(r, 0.6, 0.26), fractionOf(r, 0.72, 0.12), fractionOf(r, 0.84, 0.26)}));
       }},
      {"folder",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawPolygon(QPolygonF({fractionOf(r, 0.08, 0.22), fractionOf(r, 0.38, 0.22), fractionOf(r, 0.46, 0.32),
                                  fractionOf(r, 0.92, 0.32), fractionOf(r, 0.92, 0.8), fractionOf(r, 0.08, 0.8)}));
       }},
      {"magnifyingglass",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawEllipse(part(r, 0.12, 0.12, 0.52, 0.52));
         p.drawLine(fractionOf(r, 0.56, 0.56), fractionOf(r, 0.88, 0.88));
       }},
      {"chevron.up", [](QPainter& p, const QRectF& r, const QColor& c) { chevron(p, r, c, true); }},
      {"chevron.down", [](QPainter& p, const QRectF& r, const QColor& c) { chevron(p, r, c, false); }},
      {"hand.raised.slash",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         outline(p, r, c);
         p.drawRoundedRect(part(r, 0.26, 0.42, 0.48, 0.48), r.width() * 0.14, r.width() * 0.14);
         for (int i = 0; i < 4; ++i) p.drawLine(fractionOf(r, 0.3 + i * 0.13, 0.14), fractionOf(r, 0.3 + i * 0.13, 0.44));
         p.drawLine(fractionOf(r, 0.08, 0.08), fractionOf(r, 0.92, 0.92));
       }},
      {"moon.zzz",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         QPainterPath moon;
         moon.addEllipse(part(r, 0.08, 0.24, 0.64, 0.64));
         QPainterPath bite;
         bite.addEllipse(part(r, 0.3, 0.14, 0.56, 0.56));
         filled(p, c);
         p.drawPath(moon.subtracted(bite));
         outline(p, r, c);
         p.drawPolyline(QPolygonF({fractionOf(r, 0.66, 0.08), fractionOf(r, 0.9, 0.08), fractionOf(r, 0.66, 0.32),
                                   fractionOf(r, 0.9, 0.32)}));
       }},
  };
  return table;
}

}  // namespace Symbols
