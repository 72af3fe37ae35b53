#include "kit/widgets/symbols/text_symbols.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace Symbols {
namespace {

QPen lineStroke(const QColor& color, qreal width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPointF at(const QRectF& r, qreal x, qreal y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }

// A glyph outline fitted into `box`: the letters of the formatting buttons.
void glyph(QPainter& p, const QRectF& box, const QString& text, QFont::Weight weight, bool italic,
           const QColor& c) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(100);
  font.setWeight(weight);
  font.setItalic(italic);
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF bounds = path.boundingRect();
  if (bounds.isEmpty()) return;
  const qreal scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
  QTransform t;
  t.translate(box.center().x(), box.center().y());
  t.scale(scale, scale);
  t.translate(-bounds.center().x(), -bounds.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(t.map(path));
}

void person(QPainter& p, const QRectF& r, qreal cx, qreal scale, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const qreal head = r.width() * 0.14 * scale;
  p.drawEllipse(QPointF(r.left() + r.width() * cx, r.top() + r.height() * (0.55 - 0.26 * scale)), head, head);
  QPainterPath body;
  const QRectF shoulders(r.left() + r.width() * (cx - 0.25 * scale), r.top() + r.height() * (0.88 - 0.3 * scale),
                         r.width() * 0.5 * scale, r.height() * 0.5 * scale);
  body.moveTo(shoulders.left(), r.top() + r.height() * 0.88);
  body.arcTo(shoulders, 180, -180);
  body.closeSubpath();
  p.drawPath(body);
}

void lines(QPainter& p, const QRectF& r, qreal left, const std::initializer_list<qreal>& rights, const QColor& c) {
  p.setPen(lineStroke(c, r.height() * 0.09));
  const qreal step = 0.64 / (static_cast<qreal>(rights.size()) - 1);
  qreal y = 0.18;
  for (qreal right : rights) {
    p.drawLine(at(r, left, y), at(r, right, y));
    y += step;
  }
}

}  // namespace

const std::map<QString, TextSymbolDrawing>& textSymbolDrawings() {
  static const std::map<QString, TextSymbolDrawing> table = {
      {"text.alignleft",
       [](QPainter& p, const QRectF& r, const QColor& c) { lines(p, r, 0.12, {0.88, 0.62, 0.88, 0.5}, c); }},
      {"person.2",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         QColor behind = c;
         behind.setAlphaF(c.alphaF() * 0.6f);
         person(p, r, 0.66, 0.8, behind);
         person(p, r, 0.38, 1.0, c);
       }},
      {"lock",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(lineStroke(c, r.width() * 0.1));
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRectF(at(r, 0.3, 0.1), at(r, 0.7, 0.62)), 0, 180 * 16);
         p.drawLine(at(r, 0.3, 0.36), at(r, 0.3, 0.46));
         p.drawLine(at(r, 0.7, 0.36), at(r, 0.7, 0.46));
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawRoundedRect(QRectF(at(r, 0.18, 0.44), at(r, 0.82, 0.92)), r.width() * 0.08, r.width() * 0.08);
       }},
      {"bold",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         glyph(p, r.adjusted(r.width() * 0.2, r.height() * 0.12, -r.width() * 0.2, -r.height() * 0.12),
               QStringLiteral("B"), QFont::Bold, false, c);
       }},
      {"italic",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         glyph(p, r.adjusted(r.width() * 0.25, r.height() * 0.12, -r.width() * 0.25, -r.height() * 0.12),
               QStringLiteral("I"), QFont::Normal, true, c);
       }},
      {"chevron.left.forwardslash.chevron.right",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(lineStroke(c, r.width() * 0.09));
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QPolygonF({at(r, 0.3, 0.28), at(r, 0.08, 0.5), at(r, 0.3, 0.72)}));
         p.drawPolyline(QPolygonF({at(r, 0.7, 0.28), at(r, 0.92, 0.5), at(r, 0.7, 0.72)}));
         p.drawLine(at(r, 0.58, 0.2), at(r, 0.42, 0.8));
       }},
      {"textformat.size.larger",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         glyph(p, QRectF(at(r, 0.04, 0.45), at(r, 0.4, 0.85)), QStringLiteral("A"), QFont::Normal, false, c);
         glyph(p, QRectF(at(r, 0.42, 0.12), at(r, 0.96, 0.85)), QStringLiteral("A"), QFont::Normal, false, c);
       }},
      {"list.bullet",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         lines(p, r, 0.36, {0.9, 0.9, 0.9}, c);
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         for (qreal y : {0.18, 0.5, 0.82}) p.drawEllipse(at(r, 0.14, y), r.width() * 0.07, r.width() * 0.07);
       }},
      {"list.number",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         lines(p, r, 0.4, {0.9, 0.9, 0.9}, c);
         int n = 1;
         for (qreal y : {0.18, 0.5, 0.82}) {
           glyph(p, QRectF(at(r, 0.04, y - 0.13), at(r, 0.24, y + 0.13)), QString::number(n++), QFont::DemiBold,
                 false, c);
         }
       }},
  };
  return table;
}

}  // namespace Symbols
