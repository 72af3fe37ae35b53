#include "kit/widgets/symbols/card_symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace Symbols {
namespace {

QPointF cardPoint(const QRectF& r, qreal x, qreal y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }

QRectF cardPart(const QRectF& r, qreal x, qreal y, qreal w, qreal h) {
  return {r.left() + r.width() * x, r.top() + r.height() * y, r.width() * w, r.height() * h};
}

void cardStroke(QPainter& p, const QRectF& r, const QColor& c, qreal fraction = 0.09) {
  p.setPen(QPen(c, r.width() * fraction, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
}

void cardFill(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
}

QPolygonF starShape(const QRectF& r) {
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    const qreal radius = i % 2 == 0 ? 0.46 : 0.2;
    const qreal angle = -M_PI / 2 + i * M_PI / 5;
    star << cardPoint(r, 0.5 + radius * std::cos(angle), 0.54 + radius * std::sin(angle));
  }
  return star;
}

// Two arrows along the diagonal, pointing outward (expand) or inward (collapse).
void diagonalArrows(QPainter& p, const QRectF& r, const QColor& c, bool outward) {
  cardStroke(p, r, c);
  p.drawLine(cardPoint(r, 0.16, 0.16), cardPoint(r, 0.42, 0.42));
  p.drawLine(cardPoint(r, 0.58, 0.58), cardPoint(r, 0.84, 0.84));
  const qreal a = outward ? 0.16 : 0.42;
  const qreal b = outward ? 0.84 : 0.58;
  const qreal d = outward ? 0.2 : -0.2;
  p.drawPolyline(QPolygonF({cardPoint(r, a, a + d), cardPoint(r, a, a), cardPoint(r, a + d, a)}));
  p.drawPolyline(QPolygonF({cardPoint(r, b, b - d), cardPoint(r, b, b), cardPoint(r, b - d, b)}));
}

void cardPerson(QPainter& p, const QRectF& r, qreal x, qreal scale) {
  p.drawEllipse(cardPart(r, x - 0.1 * scale, 0.5 - 0.34 * scale, 0.2 * scale, 0.2 * scale));
  p.drawChord(cardPart(r, x - 0.2 * scale, 0.5 - 0.06 * scale, 0.4 * scale, 0.5 * scale), 0, 180 * 16);
}

}  // namespace

const std::map<QString, CockpitSymbolDrawing>& cardSymbolDrawings() {
  static const std::map<QString, CockpitSymbolDrawing> table{
      {"pencil",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c);
         p.drawPolygon(QPolygonF({cardPoint(r, 0.14, 0.86), cardPoint(r, 0.2, 0.64), cardPoint(r, 0.68, 0.16),
                                  cardPoint(r, 0.84, 0.32), cardPoint(r, 0.36, 0.8)}));
         p.drawLine(cardPoint(r, 0.58, 0.26), cardPoint(r, 0.74, 0.42));
       }},
      {"star",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.07);
         p.drawPolygon(starShape(r));
       }},
      {"star.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardFill(p, c);
         p.drawPolygon(starShape(r));
       }},
      {"arrow.up.left.and.arrow.down.right",
       [](QPainter& p, const QRectF& r, const QColor& c) { diagonalArrows(p, r, c, true); }},
      {"arrow.down.right.and.arrow.up.left",
       [](QPainter& p, const QRectF& r, const QColor& c) { diagonalArrows(p, r, c, false); }},
      {"person.2.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardFill(p, c);
         cardPerson(p, r, 0.66, 0.8);
         cardPerson(p, r, 0.38, 1.0);
       }},
      {"questionmark.key.filled",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.08);
         p.drawEllipse(cardPart(r, 0.06, 0.22, 0.52, 0.56));
         p.drawArc(cardPart(r, 0.22, 0.34, 0.18, 0.16), -30 * 16, 210 * 16);
         p.drawLine(cardPoint(r, 0.34, 0.5), cardPoint(r, 0.32, 0.56));
         cardFill(p, c);
         p.drawEllipse(cardPoint(r, 0.32, 0.66), r.width() * 0.035, r.width() * 0.035);
         p.drawRect(cardPart(r, 0.56, 0.45, 0.38, 0.1));
         p.drawRect(cardPart(r, 0.8, 0.55, 0.09, 0.15));
       }},
      {"antenna.radiowaves.left.and.right",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.08);
         p.drawLine(cardPoint(r, 0.5, 0.5), cardPoint(r, 0.5, 0.92));
         p.drawArc(cardPart(r, 0.3, 0.3, 0.4, 0.4), 120 * 16, 120 * 16);
         p.drawArc(cardPart(r, 0.3, 0.3, 0.4, 0.4), -60 * 16, 120 * 16);
         p.drawArc(cardPart(r, 0.1, 0.1, 0.8, 0.8), 130 * 16, 100 * 16);
         p.drawArc(cardPart(r, 0.1, 0.1, 0.8, 0.8), -50 * 16, 100 * 16);
         cardFill(p, c);
         p.drawEllipse(cardPoint(r, 0.5, 0.5), r.width() * 0.07, r.width() * 0.07);
       }},
      {"hourglass",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c);
         p.drawLine(cardPoint(r, 0.22, 0.1), cardPoint(r, 0.78, 0.1));
         p.drawLine(cardPoint(r, 0.22, 0.9), cardPoint(r, 0.78, 0.9));
         p.drawPolygon(QPolygonF({cardPoint(r, 0.28, 0.1), cardPoint(r, 0.72, 0.1), cardPoint(r, 0.5, 0.5)}));
         p.drawPolygon(QPolygonF({cardPoint(r, 0.28, 0.9), cardPoint(r, 0.72, 0.9), cardPoint(r, 0.5, 0.5)}));
       }},
      {"gear",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.1);
         for (int i = 0; i < 8; ++i) {
           const qreal angle = i * M_PI / 4;
           p.drawLine(cardPoint(r, 0.5 + 0.3 * std::cos(angle), 0.5 + 0.3 * std::sin(angle)),
                      cardPoint(r, 0.5 + 0.44 * std::cos(angle), 0.5 + 0.44 * std::sin(angle)));
         }
         p.drawEllipse(cardPart(r, 0.22, 0.22, 0.56, 0.56));
         p.drawEllipse(cardPart(r, 0.4, 0.4, 0.2, 0.2));
       }},
      {"arrow.clockwise",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c);
         p.drawArc(cardPart(r, 0.14, 0.14, 0.72, 0.72), 100 * 16, -300 * 16);
         p.drawPolyline(QPolygonF({cardPoint(r, 0.46, 0.04), cardPoint(r, 0.6, 0.15), cardPoint(r, 0.46, 0.27)}));
       }},
      {"timer",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.08);
         p.drawEllipse(cardPart(r, 0.14, 0.18, 0.72, 0.72));
         p.drawLine(cardPoint(r, 0.5, 0.54), cardPoint(r, 0.64, 0.38));
         p.drawLine(cardPoint(r, 0.42, 0.06), cardPoint(r, 0.58, 0.06));
         p.drawLine(cardPoint(r, 0.5, 0.06), cardPoint(r, 0.5, 0.18));
       }},
      {"arrow.down",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.1);
         p.drawLine(cardPoint(r, 0.5, 0.12), cardPoint(r, 0.5, 0.86));
         p.drawPolyline(QPolygonF({cardPoint(r, 0.22, 0.58), cardPoint(r, 0.5, 0.86), cardPoint(r, 0.78, 0.58)}));
       }},
      {"arrow.up",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.1);
         p.drawLine(cardPoint(r, 0.5, 0.86), cardPoint(r, 0.5, 0.14));
         p.drawPolyline(QPolygonF({cardPoint(r, 0.22, 0.42), cardPoint(r, 0.5, 0.14), cardPoint(r, 0.78, 0.42)}));
       }},
      {"key",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.09);
         p.drawEllipse(cardPart(r, 0.08, 0.3, 0.36, 0.4));
         p.drawLine(cardPoint(r, 0.44, 0.5), cardPoint(r, 0.92, 0.5));
         p.drawLine(cardPoint(r, 0.78, 0.5), cardPoint(r, 0.78, 0.7));
         p.drawLine(cardPoint(r, 0.64, 0.5), cardPoint(r, 0.64, 0.64));
       }},
      {"eyeglasses",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.08);
         p.drawEllipse(cardPart(r, 0.06, 0.44, 0.34, 0.3));
         p.drawEllipse(cardPart(r, 0.6, 0.44, 0.34, 0.3));
         p.drawArc(cardPart(r, 0.4, 0.46, 0.2, 0.16), 0, 180 * 16);
         p.drawLine(cardPoint(r, 0.08, 0.52), cardPoint(r, 0.16, 0.28));
         p.drawLine(cardPoint(r, 0.92, 0.52), cardPoint(r, 0.84, 0.28));
       }},
      {"text.badge.plus",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.08);
         p.drawLine(cardPoint(r, 0.08, 0.22), cardPoint(r, 0.56, 0.22));
         p.drawLine(cardPoint(r, 0.08, 0.46), cardPoint(r, 0.5, 0.46));
         p.drawLine(cardPoint(r, 0.08, 0.7), cardPoint(r, 0.4, 0.7));
         p.drawLine(cardPoint(r, 0.74, 0.48), cardPoint(r, 0.74, 0.92));
         p.drawLine(cardPoint(r, 0.52, 0.7), cardPoint(r, 0.96, 0.7));
       }},
      {"rectangle.portrait.on.rectangle.portrait",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cardStroke(p, r, c, 0.07);
         p.drawRoundedRect(cardPart(r, 0.3, 0.08, 0.5, 0.66), r.width() * 0.06, r.width() * 0.06);
         p.drawPolyline(QPolygonF({cardPoint(r, 0.2, 0.24), cardPoint(r, 0.2, 0.92), cardPoint(r, 0.64, 0.92)}));
       }},
  };
  return table;
}

}  // namespace Symbols
