#include "kit/widgets/symbols/radial_symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace Symbols {
namespace {

QPointF spot(const QRectF& r, qreal x, qreal y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }

QRectF box(const QRectF& r, qreal x, qreal y, qreal w, qreal h) {
  return {r.left() + r.width() * x, r.top() + r.height() * y, r.width() * w, r.height() * h};
}

void pen(QPainter& p, const QRectF& r, const QColor& c, qreal fraction = 0.08) {
  p.setPen(QPen(c, r.width() * fraction, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
}

void fill(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
}

void cpu(QPainter& p, const QRectF& r, const QColor& c) {
  pen(p, r, c);
  p.drawRoundedRect(box(r, 0.22, 0.22, 0.56, 0.56), r.width() * 0.06, r.width() * 0.06);
  fill(p, c);
  p.drawRect(box(r, 0.38, 0.38, 0.24, 0.24));
  pen(p, r, c, 0.06);
  for (qreal f : {0.34, 0.5, 0.66}) {
    p.drawLine(spot(r, f, 0.06), spot(r, f, 0.2));
    p.drawLine(spot(r, f, 0.8), spot(r, f, 0.94));
    p.drawLine(spot(r, 0.06, f), spot(r, 0.2, f));
    p.drawLine(spot(r, 0.8, f), spot(r, 0.94, f));
  }
}

void gauge(QPainter& p, const QRectF& r, const QColor& c) {
  pen(p, r, c);
  p.drawArc(box(r, 0.08, 0.16, 0.84, 0.84), 0, 180 * 16);
  p.drawLine(spot(r, 0.5, 0.58), spot(r, 0.5, 0.3));
  fill(p, c);
  p.drawEllipse(spot(r, 0.5, 0.58), r.width() * 0.07, r.width() * 0.07);
}

void sliders(QPainter& p, const QRectF& r, const QColor& c) {
  pen(p, r, c);
  const qreal knobs[3] = {0.3, 0.65, 0.45};
  for (int i = 0; i < 3; ++i) {
    const qreal y = 0.22 + i * 0.28;
    p.drawLine(spot(r, 0.08, y), spot(r, 0.92, y));
    p.save();
    fill(p, c);
    p.drawEllipse(spot(r, knobs[i], y), r.width() * 0.09, r.width() * 0.09);
    p.restore();
  }
}

void bars(QPainter& p, const QRectF& r, const QColor& c) {
  fill(p, c);
  const qreal heights[3] = {0.4, 0.65, 0.85};
  for (int i = 0; i < 3; ++i)
    p.drawRoundedRect(box(r, 0.12 + i * 0.28, 0.92 - heights[i], 0.2, heights[i]), r.width() * 0.04, r.width() * 0.04);
}

// Three bars standing on a baseline.
void barsOnAxis(QPainter& p, const QRectF& r, const QColor& c) {
  fill(p, c);
  const qreal heights[3] = {0.35, 0.6, 0.8};
  for (int i = 0; i < 3; ++i)
    p.drawRoundedRect(box(r, 0.16 + i * 0.25, 0.84 - heights[i], 0.18, heights[i]), r.width() * 0.03, r.width() * 0.03);
  p.drawRect(box(r, 0.06, 0.88, 0.88, 0.07));
}

void cursorRays(QPainter& p, const QRectF& r, const QColor& c) {
  fill(p, c);
  p.drawPolygon(QPolygonF{spot(r, 0.36, 0.34), spot(r, 0.9, 0.56), spot(r, 0.62, 0.64), spot(r, 0.52, 0.92)});
  pen(p, r, c, 0.07);
  p.drawLine(spot(r, 0.22, 0.2), spot(r, 0.1, 0.08));
  p.drawLine(spot(r, 0.34, 0.16), spot(r, 0.34, 0.02));
  p.drawLine(spot(r, 0.18, 0.34), spot(r, 0.04, 0.34));
}

void clipboardList(QPainter& p, const QRectF& r, const QColor& c) {
  pen(p, r, c);
  p.drawRoundedRect(box(r, 0.16, 0.12, 0.68, 0.82), r.width() * 0.08, r.width() * 0.08);
  fill(p, c);
  p.drawRoundedRect(box(r, 0.34, 0.04, 0.32, 0.14), r.width() * 0.04, r.width() * 0.04);
  for (int i = 0; i < 3; ++i) {
    const qreal y = 0.38 + i * 0.18;
    p.drawEllipse(spot(r, 0.32, y), r.width() * 0.04, r.width() * 0.04);
    p.drawRect(box(r, 0.42, y - 0.03, 0.3, 0.06));
  }
}

void bolt(QPainter& p, const QRectF& r, const QColor& c) {
  fill(p, c);
  p.drawPolygon(QPolygonF{spot(r, 0.58, 0.04), spot(r, 0.2, 0.56), spot(r, 0.46, 0.56), spot(r, 0.38, 0.96), spot(r, 0.8, 0.42),
                          spot(r, 0.54, 0.42)});
}

void raisedHand(QPainter& p, const QRectF& r, const QColor& c) {
  fill(p, c);
  p.drawRoundedRect(box(r, 0.24, 0.48, 0.56, 0.46), r.width() * 0.18, r.width() * 0.18);
  const qreal fingers[4] = {0.26, 0.4, 0.54, 0.68};
  for (int i = 0; i < 4; ++i)
    p.drawRoundedRect(box(r, fingers[i], i == 0 || i == 3 ? 0.2 : 0.08, 0.11, 0.5), r.width() * 0.055,
                      r.width() * 0.055);
  p.save();
  p.translate(spot(r, 0.2, 0.62));
  p.rotate(-35);
  p.drawRoundedRect(QRectF(-r.width() * 0.05, -r.height() * 0.22, r.width() * 0.11, r.height() * 0.3),
                    r.width() * 0.055, r.width() * 0.055);
  p.restore();
}

void star(QPainter& p, const QPointF& centre, qreal radius) {
  QPainterPath path;
  path.moveTo(centre.x(), centre.y() - radius);
  path.quadTo(centre, QPointF(centre.x() + radius, centre.y()));
  path.quadTo(centre, QPointF(centre.x(), centre.y() + radius));
  path.quadTo(centre, QPointF(centre.x() - radius, centre.y()));
  path.quadTo(centre, QPointF(centre.x(), centre.y() - radius));
  p.drawPath(path);
}

void sparkles(QPainter& p, const QRectF& r, const QColor& c) {
  fill(p, c);
  star(p, spot(r, 0.42, 0.56), r.width() * 0.36);
  star(p, spot(r, 0.78, 0.22), r.width() * 0.16);
  star(p, spot(r, 0.8, 0.8), r.width() * 0.12);
}

void uturnLeft(QPainter& p, const QRectF& r, const QColor& c) {
  pen(p, r, c, 0.09);
  QPainterPath path;
  path.moveTo(spot(r, 0.2, 0.36));
  path.lineTo(spot(r, 0.62, 0.36));
  path.arcTo(box(r, 0.42, 0.36, 0.44, 0.44), 90, -180);
  path.lineTo(spot(r, 0.4, 0.8));
  p.drawPath(path);
  p.drawLine(spot(r, 0.2, 0.36), spot(r, 0.36, 0.2));
  p.drawLine(spot(r, 0.2, 0.36), spot(r, 0.36, 0.52));
}

}  // namespace

const std::map<QString, CockpitSymbolDrawing>& radialSymbolDrawings() {
  static const std::map<QString, CockpitSymbolDrawing> drawings{
      {QStringLiteral("cpu"), cpu},
      {QStringLiteral("gauge.medium"), gauge},
      {QStringLiteral("slider.horizontal.3"), sliders},
      {QStringLiteral("chart.bar.fill"), bars},
      {QStringLiteral("chart.bar.xaxis"), barsOnAxis},
      {QStringLiteral("cursorarrow.rays"), cursorRays},
      {QStringLiteral("list.bullet.clipboard"), clipboardList},
      {QStringLiteral("bolt.fill"), bolt},
      {QStringLiteral("hand.raised.fill"), raisedHand},
      {QStringLiteral("sparkles"), sparkles},
      {QStringLiteral("arrow.uturn.left"), uturnLeft},
  };
  return drawings;
}

}  // namespace Symbols
