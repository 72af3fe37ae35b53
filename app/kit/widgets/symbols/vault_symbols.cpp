#include "kit/widgets/symbols/vault_symbols.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "kit/widgets/symbols.h"

namespace Symbols {
namespace {

QPointF vaultAt(const QRectF& r, qreal x, qreal y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }

QRectF vaultBox(const QRectF& r, qreal x, qreal y, qreal w, qreal h) {
  return {r.left() + r.width() * x, r.top() + r.height() * y, r.width() * w, r.height() * h};
}

void vaultPen(QPainter& p, const QRectF& r, const QColor& c, qreal fraction = 0.08) {
  p.setPen(QPen(c, r.width() * fraction, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
}

void vaultFill(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
}

// A cloud outline across the symbol's middle.
QPainterPath cloudPath(const QRectF& r) {
  QPainterPath path;
  path.moveTo(vaultAt(r, 0.24, 0.74));
  path.arcTo(vaultBox(r, 0.06, 0.44, 0.3, 0.3), 270, -180);
  path.arcTo(vaultBox(r, 0.22, 0.22, 0.4, 0.4), 160, -150);
  path.arcTo(vaultBox(r, 0.56, 0.38, 0.36, 0.36), 110, -200);
  path.closeSubpath();
  return path;
}

void cloud(QPainter& p, const QRectF& r, const QColor& c) {
  vaultPen(p, r, c);
  p.drawPath(cloudPath(r));
}

void arrowUp(QPainter& p, const QRectF& r, const QColor& c) {
  vaultPen(p, r, c);
  p.drawLine(vaultAt(r, 0.5, 0.68), vaultAt(r, 0.5, 0.42));
  p.drawPolyline(QPolygonF({vaultAt(r, 0.4, 0.52), vaultAt(r, 0.5, 0.42), vaultAt(r, 0.6, 0.52)}));
}

void eye(QPainter& p, const QRectF& r, const QColor& c) {
  vaultPen(p, r, c);
  QPainterPath path;
  path.moveTo(vaultAt(r, 0.08, 0.5));
  path.quadTo(vaultAt(r, 0.5, 0.12), vaultAt(r, 0.92, 0.5));
  path.quadTo(vaultAt(r, 0.5, 0.88), vaultAt(r, 0.08, 0.5));
  p.drawPath(path);
  vaultFill(p, c);
  p.drawEllipse(vaultAt(r, 0.5, 0.5), r.width() * 0.12, r.width() * 0.12);
}

void page(QPainter& p, const QRectF& r, const QColor& c, const QRectF& where) {
  vaultPen(p, r, c);
  p.drawRoundedRect(where, r.width() * 0.06, r.width() * 0.06);
}

void padlock(QPainter& p, const QRectF& body, const QColor& c, qreal penWidth) {
  p.setPen(QPen(c, penWidth, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF shackle(body.left() + body.width() * 0.2, body.top() - body.height() * 0.6, body.width() * 0.6,
                       body.height() * 1.1);
  p.drawArc(shackle, 0, 180 * 16);
  vaultFill(p, c);
  p.drawRoundedRect(body, penWidth, penWidth);
}

}  // namespace

const std::map<QString, VaultSymbolDrawing>& vaultSymbolDrawings() {
  static const std::map<QString, VaultSymbolDrawing> table{
      {"icloud.slash",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cloud(p, r, c);
         p.drawLine(vaultAt(r, 0.14, 0.14), vaultAt(r, 0.86, 0.86));
       }},
      {"icloud.and.arrow.up",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cloud(p, r, c);
         arrowUp(p, r, c);
       }},
      {"arrow.triangle.2.circlepath.icloud",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cloud(p, r, c);
         vaultPen(p, r, c, 0.06);
         p.drawArc(vaultBox(r, 0.38, 0.44, 0.24, 0.24), 30 * 16, 150 * 16);
         p.drawArc(vaultBox(r, 0.38, 0.44, 0.24, 0.24), 210 * 16, 150 * 16);
       }},
      {"exclamationmark.icloud",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         cloud(p, r, c);
         p.drawLine(vaultAt(r, 0.5, 0.4), vaultAt(r, 0.5, 0.56));
         vaultFill(p, c);
         p.drawEllipse(vaultAt(r, 0.5, 0.65), r.width() * 0.04, r.width() * 0.04);
       }},
      {"cloud", cloud},
      {"icloud", cloud},
      {"chevron.left",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c, 0.1);
         p.drawPolyline(QPolygonF({vaultAt(r, 0.62, 0.18), vaultAt(r, 0.32, 0.5), vaultAt(r, 0.62, 0.82)}));
       }},
      {"arrow.down.circle",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c);
         p.drawEllipse(vaultBox(r, 0.08, 0.08, 0.84, 0.84));
         p.drawLine(vaultAt(r, 0.5, 0.28), vaultAt(r, 0.5, 0.7));
         p.drawPolyline(QPolygonF({vaultAt(r, 0.34, 0.54), vaultAt(r, 0.5, 0.7), vaultAt(r, 0.66, 0.54)}));
       }},
      {"dice",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c);
         p.drawRoundedRect(vaultBox(r, 0.12, 0.12, 0.76, 0.76), r.width() * 0.14, r.width() * 0.14);
         vaultFill(p, c);
         for (const QPointF& pip : {vaultAt(r, 0.34, 0.34), vaultAt(r, 0.5, 0.5), vaultAt(r, 0.66, 0.66)})
           p.drawEllipse(pip, r.width() * 0.06, r.width() * 0.06);
       }},
      {"ellipsis.circle",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c);
         p.drawEllipse(vaultBox(r, 0.08, 0.08, 0.84, 0.84));
         vaultFill(p, c);
         for (qreal x : {0.32, 0.5, 0.68}) p.drawEllipse(vaultAt(r, x, 0.5), r.width() * 0.05, r.width() * 0.05);
       }},
      {"circle",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c);
         p.drawEllipse(vaultBox(r, 0.1, 0.1, 0.8, 0.8));
       }},
      {"cloud.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultFill(p, c);
         p.drawPath(cloudPath(r));
       }},
      {"server.rack",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c);
         for (const qreal y : {0.12, 0.4, 0.68}) {
           p.drawRoundedRect(vaultBox(r, 0.1, y, 0.8, 0.22), r.width() * 0.04, r.width() * 0.04);
           p.drawPoint(vaultAt(r, 0.24, y + 0.11));
         }
       }},
      {"point.3.connected.trianglepath.dotted",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(QPen(c, r.width() * 0.05, Qt::DotLine, Qt::RoundCap));
         p.drawPolygon(QPolygonF({vaultAt(r, 0.5, 0.18), vaultAt(r, 0.18, 0.78), vaultAt(r, 0.82, 0.78)}));
         vaultFill(p, c);
         for (const QPointF point : {vaultAt(r, 0.5, 0.18), vaultAt(r, 0.18, 0.78), vaultAt(r, 0.82, 0.78)})
           p.drawEllipse(point, r.width() * 0.1, r.width() * 0.1);
       }},
      {"dollarsign.circle",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c);
         p.drawEllipse(vaultBox(r, 0.08, 0.08, 0.84, 0.84));
         QPainterPath s;
         s.moveTo(vaultAt(r, 0.62, 0.36));
         s.cubicTo(vaultAt(r, 0.56, 0.26), vaultAt(r, 0.36, 0.28), vaultAt(r, 0.38, 0.42));
         s.cubicTo(vaultAt(r, 0.4, 0.54), vaultAt(r, 0.62, 0.46), vaultAt(r, 0.62, 0.6));
         s.cubicTo(vaultAt(r, 0.62, 0.74), vaultAt(r, 0.42, 0.74), vaultAt(r, 0.36, 0.64));
         p.drawPath(s);
         p.drawLine(vaultAt(r, 0.5, 0.2), vaultAt(r, 0.5, 0.8));
       }},
      {"lock.trianglebadge.exclamationmark.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         padlock(p, vaultBox(r, 0.08, 0.42, 0.5, 0.44), c, r.width() * 0.08);
         vaultFill(p, c);
         p.drawPolygon(QPolygonF({vaultAt(r, 0.76, 0.44), vaultAt(r, 0.56, 0.9), vaultAt(r, 0.96, 0.9)}));
       }},
      {"eye", eye},
      {"eye.slash",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         eye(p, r, c);
         vaultPen(p, r, c);
         p.drawLine(vaultAt(r, 0.16, 0.16), vaultAt(r, 0.84, 0.84));
       }},
      {"doc.on.doc",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         page(p, r, c, vaultBox(r, 0.12, 0.08, 0.52, 0.64));
         page(p, r, c, vaultBox(r, 0.36, 0.28, 0.52, 0.64));
       }},
      {"trash",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c);
         p.drawLine(vaultAt(r, 0.14, 0.24), vaultAt(r, 0.86, 0.24));
         p.drawLine(vaultAt(r, 0.4, 0.12), vaultAt(r, 0.6, 0.12));
         QPainterPath can;
         can.moveTo(vaultAt(r, 0.24, 0.24));
         can.lineTo(vaultAt(r, 0.3, 0.9));
         can.lineTo(vaultAt(r, 0.7, 0.9));
         can.lineTo(vaultAt(r, 0.76, 0.24));
         p.drawPath(can);
         p.drawLine(vaultAt(r, 0.42, 0.38), vaultAt(r, 0.44, 0.76));
         p.drawLine(vaultAt(r, 0.58, 0.38), vaultAt(r, 0.56, 0.76));
       }},
      {"globe",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c);
         const QRectF earth = vaultBox(r, 0.12, 0.12, 0.76, 0.76);
         p.drawEllipse(earth);
         p.drawEllipse(vaultBox(r, 0.32, 0.12, 0.36, 0.76));
         p.drawLine(vaultAt(r, 0.12, 0.5), vaultAt(r, 0.88, 0.5));
         p.drawLine(vaultAt(r, 0.18, 0.31), vaultAt(r, 0.82, 0.31));
         p.drawLine(vaultAt(r, 0.18, 0.69), vaultAt(r, 0.82, 0.69));
       }},
      {"plus",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c, 0.1);
         p.drawLine(vaultAt(r, 0.5, 0.18), vaultAt(r, 0.5, 0.82));
         p.drawLine(vaultAt(r, 0.18, 0.5), vaultAt(r, 0.82, 0.5));
       }},
      {"list.bullet",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c, 0.1);
         for (const qreal y : {0.25, 0.5, 0.75}) {
           p.drawPoint(vaultAt(r, 0.2, y));
           p.drawLine(vaultAt(r, 0.38, y), vaultAt(r, 0.84, y));
         }
       }},
      {"lock.doc",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         page(p, r, c, vaultBox(r, 0.18, 0.06, 0.64, 0.88));
         padlock(p, vaultBox(r, 0.36, 0.5, 0.28, 0.24), c, r.width() * 0.06);
       }},
      {"square.and.arrow.down",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         vaultPen(p, r, c);
         p.drawPolyline(QPolygonF({vaultAt(r, 0.34, 0.38), vaultAt(r, 0.16, 0.38), vaultAt(r, 0.16, 0.9), vaultAt(r, 0.84, 0.9),
                                   vaultAt(r, 0.84, 0.38), vaultAt(r, 0.66, 0.38)}));
         p.drawLine(vaultAt(r, 0.5, 0.08), vaultAt(r, 0.5, 0.64));
         p.drawPolyline(QPolygonF({vaultAt(r, 0.36, 0.5), vaultAt(r, 0.5, 0.64), vaultAt(r, 0.64, 0.5)}));
       }},
  };
  return table;
}

QIcon vaultIcon(const QString& name, int size, const QColor& color) {
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter, name, QRectF(0, 0, size, size), color);
  return QIcon(pixmap);
}

}  // namespace Symbols
