#include "kit/widgets/symbols/workbench_symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPointF workbenchPoint(const QRectF& r, qreal x, qreal y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }

void workbenchStroke(QPainter& p, const QRectF& r, const QColor& c) {
  QPen pen(c, std::max<qreal>(1, r.width() * 0.08));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
}

// A small plus centred on (x, y), `half` of the rectangle's width to each side.
void workbenchPlus(QPainter& p, const QRectF& r, qreal x, qreal y, qreal half) {
  p.drawLine(workbenchPoint(r, x - half, y), workbenchPoint(r, x + half, y));
  p.drawLine(workbenchPoint(r, x, y - half), workbenchPoint(r, x, y + half));
}

}  // namespace

namespace Symbols {

const std::map<QString, CockpitSymbolDrawing>& workbenchSymbolDrawings() {
  static const std::map<QString, CockpitSymbolDrawing> table{
      {"folder.badge.plus",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         workbenchStroke(p, r, c);
         p.drawPolyline(QPolygonF({workbenchPoint(r, 0.62, 0.8), workbenchPoint(r, 0.08, 0.8), workbenchPoint(r, 0.08, 0.2),
                                   workbenchPoint(r, 0.36, 0.2), workbenchPoint(r, 0.44, 0.32),
                                   workbenchPoint(r, 0.82, 0.32), workbenchPoint(r, 0.82, 0.5)}));
         workbenchPlus(p, r, 0.8, 0.76, 0.14);
       }},
      {"folder",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         workbenchStroke(p, r, c);
         p.drawPolygon(QPolygonF({workbenchPoint(r, 0.08, 0.82), workbenchPoint(r, 0.08, 0.2), workbenchPoint(r, 0.38, 0.2),
                                  workbenchPoint(r, 0.47, 0.32), workbenchPoint(r, 0.92, 0.32),
                                  workbenchPoint(r, 0.92, 0.82)}));
       }},
      {"doc",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         workbenchStroke(p, r, c);
         p.drawPolygon(QPolygonF({workbenchPoint(r, 0.2, 0.08), workbenchPoint(r, 0.58, 0.08), workbenchPoint(r, 0.8, 0.3),
                                  workbenchPoint(r, 0.8, 0.92), workbenchPoint(r, 0.2, 0.92)}));
         p.drawPolyline(QPolygonF({workbenchPoint(r, 0.58, 0.08), workbenchPoint(r, 0.58, 0.3), workbenchPoint(r, 0.8, 0.3)}));
       }},
      {"folder.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawPolygon(QPolygonF({workbenchPoint(r, 0.06, 0.84), workbenchPoint(r, 0.06, 0.18), workbenchPoint(r, 0.38, 0.18),
                                  workbenchPoint(r, 0.47, 0.3), workbenchPoint(r, 0.94, 0.3),
                                  workbenchPoint(r, 0.94, 0.84)}));
       }},
      {"person.2.badge.plus",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         workbenchStroke(p, r, c);
         p.drawEllipse(QRectF(workbenchPoint(r, 0.14, 0.16), workbenchPoint(r, 0.4, 0.42)));
         p.drawArc(QRectF(workbenchPoint(r, 0.04, 0.5), workbenchPoint(r, 0.5, 0.96)), 0, 180 * 16);
         p.drawEllipse(QRectF(workbenchPoint(r, 0.46, 0.2), workbenchPoint(r, 0.68, 0.42)));
         workbenchPlus(p, r, 0.8, 0.74, 0.14);
       }},
      {"plus.rectangle.on.rectangle",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         workbenchStroke(p, r, c);
         p.drawPolyline(QPolygonF({workbenchPoint(r, 0.08, 0.66), workbenchPoint(r, 0.08, 0.14), workbenchPoint(r, 0.7, 0.14)}));
         p.drawRoundedRect(QRectF(workbenchPoint(r, 0.24, 0.3), workbenchPoint(r, 0.92, 0.86)), r.width() * 0.06,
                           r.width() * 0.06);
         workbenchPlus(p, r, 0.58, 0.58, 0.14);
       }},
      {"sidebar.right",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         workbenchStroke(p, r, c);
         p.drawRoundedRect(QRectF(workbenchPoint(r, 0.06, 0.16), workbenchPoint(r, 0.94, 0.84)), r.width() * 0.1,
                           r.width() * 0.1);
         p.drawLine(workbenchPoint(r, 0.64, 0.16), workbenchPoint(r, 0.64, 0.84));
       }},
      {"rectangle.grid.2x2",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         workbenchStroke(p, r, c);
         p.drawRoundedRect(QRectF(workbenchPoint(r, 0.08, 0.12), workbenchPoint(r, 0.92, 0.88)), r.width() * 0.1,
                           r.width() * 0.1);
         p.drawLine(workbenchPoint(r, 0.5, 0.12), workbenchPoint(r, 0.5, 0.88));
         p.drawLine(workbenchPoint(r, 0.08, 0.5), workbenchPoint(r, 0.92, 0.5));
       }},
      {"chevron.right",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         workbenchStroke(p, r, c);
         p.drawPolyline(QPolygonF({workbenchPoint(r, 0.36, 0.18), workbenchPoint(r, 0.68, 0.5), workbenchPoint(r, 0.36, 0.82)}));
       }},
      {"ellipsis",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         for (qreal x : {0.2, 0.5, 0.8}) p.drawEllipse(workbenchPoint(r, x, 0.5), r.width() * 0.08, r.width() * 0.08);
       }},
  };
  return table;
}

}  // namespace Symbols
