#include "kit/widgets/symbols.h"

#include "kit/widgets/symbols/card_symbols.h"
#include "kit/widgets/symbols/cockpit_symbols.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "kit/widgets/symbols/radial_symbols.h"
#include "kit/widgets/symbols/report_symbols.h"
#include "kit/widgets/symbols/source_control_symbols.h"
#include "kit/widgets/symbols/workbench_symbols.h"
#include "kit/widgets/symbols/text_symbols.h"

#include <QImage>
#include <QPainter>
#include <QtMath>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <map>

namespace Symbols {
namespace {

using Drawer = std::function<void(QPainter&, const QRectF&, const QColor&)>;

QPen stroke(const QColor& color, qreal width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A mark (the "i", "!" or a check) cut out of a filled shape: drawn with the clear mode.
void cutOut(QPainter& p, const std::function<void()>& draw) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  draw();
  p.restore();
}

void exclamation(QPainter& p, const QRectF& r, qreal top, qreal bottom) {
  const qreal w = r.width() * 0.12;
  p.setPen(stroke(Qt::black, w));
  p.drawLine(QPointF(r.center().x(), r.top() + r.height() * top),
             QPointF(r.center().x(), r.top() + r.height() * bottom));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * (bottom + 0.14)), w * 0.6, w * 0.6);
}

// Three centred lines, each shorter than the one above (the filter symbol's inside).
void decreasingLines(QPainter& p, const QRectF& r, const QPen& pen) {
  p.setPen(pen);
  const qreal rows[3][2] = {{0.34, 0.26}, {0.5, 0.17}, {0.66, 0.08}};  // height, half width
  for (const auto& row : rows)
    p.drawLine(QPointF(r.center().x() - r.width() * row[1], r.top() + r.height() * row[0]),
               QPointF(r.center().x() + r.width() * row[1], r.top() + r.height() * row[0]));
}

// Seven bars of a sound wave; `lit` (0 to 6) draws one bar full and the others faint, -1 all full.
void drawWaveform(QPainter& p, const QRectF& r, const QColor& c, int lit) {
  static constexpr qreal heights[7] = {0.3, 0.55, 0.85, 0.6, 0.95, 0.5, 0.3};
  const qreal pitch = r.width() / 7;
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    QColor bar = c;
    if (lit >= 0 && i != lit) bar.setAlphaF(c.alphaF() * 0.35f);
    p.setBrush(bar);
    const qreal h = r.height() * heights[i];
    p.drawRoundedRect(QRectF(r.left() + i * pitch + pitch * 0.2, r.center().y() - h / 2, pitch * 0.6, h),
                      pitch * 0.3, pitch * 0.3);
  }
}

// A padlock: a filled body under a shackle, lifted to one side when open.
void drawLock(QPainter& p, const QRectF& r, const QColor& c, bool open) {
  const QRectF body(r.left() + r.width() * 0.18, r.top() + r.height() * 0.45, r.width() * 0.64, r.height() * 0.47);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(body, r.width() * 0.08, r.width() * 0.08);
  p.setPen(stroke(c, r.width() * 0.1));
  p.setBrush(Qt::NoBrush);
  const qreal shackleWidth = r.width() * 0.42;
  const qreal left = open ? body.right() - shackleWidth * 0.55 : r.center().x() - shackleWidth / 2;
  QPainterPath shackle;
  shackle.moveTo(left, body.top());
  shackle.lineTo(left, r.top() + r.height() * 0.3);
  shackle.arcTo(QRectF(left, r.top() + r.height() * 0.08, shackleWidth, shackleWidth), 180, -180);
  shackle.lineTo(left + shackleWidth, open ? r.top() + r.height() * 0.3 : body.top());
  p.drawPath(shackle);
}

// A sun: a filled disc of radius `disc` and eight rays reaching out to `rays` (fractions of the side).
void drawSun(QPainter& p, const QRectF& r, const QColor& c, qreal disc, qreal rays) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(r.center(), r.width() * disc, r.height() * disc);
  p.setPen(stroke(c, r.width() * 0.08));
  for (int i = 0; i < 8; ++i) {
    const double angle = i * M_PI / 4;
    const QPointF direction(std::cos(angle), std::sin(angle));
    p.drawLine(r.center() + direction * r.width() * (disc + 0.08), r.center() + direction * r.width() * rays);
  }
}

const std::map<QString, Drawer>& drawers() {
  static const std::map<QString, Drawer> table = {
      {"info.circle.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawEllipse(r);
         cutOut(p, [&] {
           const qreal w = r.width() * 0.12;
           p.setPen(stroke(Qt::black, w));
           p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.45),
                      QPointF(r.center().x(), r.top() + r.height() * 0.75));
           p.setPen(Qt::NoPen);
           p.setBrush(Qt::black);
           p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.29), w * 0.65, w * 0.65);
         });
       }},
      {"checkmark.circle.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawEllipse(r);
         cutOut(p, [&] {
           p.setPen(stroke(Qt::black, r.width() * 0.11));
           p.setBrush(Qt::NoBrush);
           p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.28, r.top() + r.height() * 0.52),
                                     QPointF(r.left() + r.width() * 0.44, r.top() + r.height() * 0.68),
                                     QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.35)}));
         });
       }},
      {"exclamationmark.triangle.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.08));
         p.setBrush(c);
         p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top() + r.height() * 0.06),
                                  QPointF(r.right() - r.width() * 0.04, r.bottom() - r.height() * 0.1),
                                  QPointF(r.left() + r.width() * 0.04, r.bottom() - r.height() * 0.1)}));
         cutOut(p, [&] { exclamation(p, r, 0.36, 0.62); });
       }},
      {"exclamationmark.octagon.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         QPolygonF octagon;
         for (int i = 0; i < 8; ++i) {
           const double angle = M_PI / 8 + i * M_PI / 4;
           octagon << r.center() + QPointF(std::cos(angle), std::sin(angle)) * (r.width() / 2);
         }
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawPolygon(octagon);
         cutOut(p, [&] { exclamation(p, r, 0.25, 0.56); });
       }},
      {"arrow.up.forward.app",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         const qreal w = r.width() * 0.09;
         p.setPen(stroke(c, w));
         p.setBrush(Qt::NoBrush);
         p.drawRoundedRect(r.adjusted(w, w, -w, -w), r.width() * 0.2, r.width() * 0.2);
         const QPointF from(r.left() + r.width() * 0.36, r.bottom() - r.height() * 0.36);
         const QPointF to(r.right() - r.width() * 0.33, r.top() + r.height() * 0.33);
         p.drawLine(from, to);
         p.drawPolyline(QPolygonF({to + QPointF(-r.width() * 0.2, 0), to, to + QPointF(0, r.height() * 0.2)}));
       }},
      {"video.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.25, r.width() * 0.66, r.height() * 0.5),
                           r.width() * 0.1, r.width() * 0.1);
         p.drawPolygon(QPolygonF({QPointF(r.left() + r.width() * 0.7, r.center().y()),
                                  QPointF(r.right(), r.top() + r.height() * 0.28),
                                  QPointF(r.right(), r.bottom() - r.height() * 0.28)}));
       }},
      {"location.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.05));
         p.setBrush(c);
         p.drawPolygon(QPolygonF({QPointF(r.right() - r.width() * 0.1, r.top() + r.height() * 0.1),
                                  QPointF(r.left() + r.width() * 0.55, r.bottom() - r.height() * 0.1),
                                  QPointF(r.left() + r.width() * 0.45, r.top() + r.height() * 0.55),
                                  QPointF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.45)}));
       }},
      {"speaker.slash.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawPolygon(QPolygonF({QPointF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.36),
                                  QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.36),
                                  QPointF(r.left() + r.width() * 0.58, r.top() + r.height() * 0.12),
                                  QPointF(r.left() + r.width() * 0.58, r.bottom() - r.height() * 0.12),
                                  QPointF(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.36),
                                  QPointF(r.left() + r.width() * 0.1, r.bottom() - r.height() * 0.36)}));
         p.setPen(stroke(c, r.width() * 0.09));
         p.drawLine(QPointF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.1),
                    QPointF(r.right() - r.width() * 0.1, r.bottom() - r.height() * 0.1));
       }},
      {"xmark",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.12));
         const QRectF s = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
         p.drawLine(s.topLeft(), s.bottomRight());
         p.drawLine(s.topRight(), s.bottomLeft());
       }},
      {"keyboard",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         const QRectF body(r.left(), r.top() + r.height() * 0.2, r.width(), r.height() * 0.6);
         p.setPen(stroke(c, r.width() * 0.07));
         p.setBrush(Qt::NoBrush);
         p.drawRoundedRect(body, r.width() * 0.1, r.width() * 0.1);
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         const qreal key = r.width() * 0.1;
         for (int row = 0; row < 2; ++row)
           for (int col = 0; col < 4; ++col)
             p.drawRect(QRectF(body.left() + body.width() * (0.14 + col * 0.2),
                               body.top() + body.height() * (0.2 + row * 0.3), key, key));
         p.drawRect(QRectF(body.left() + body.width() * 0.28, body.bottom() - body.height() * 0.22,
                           body.width() * 0.44, key * 0.8));
       }},
      {"hand.raised.slash.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawRoundedRect(QRectF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.4, r.width() * 0.5,
                                  r.height() * 0.5), r.width() * 0.15, r.width() * 0.15);
         for (int i = 0; i < 4; ++i)
           p.drawRoundedRect(QRectF(r.left() + r.width() * (0.26 + i * 0.125), r.top() + r.height() * 0.1,
                                    r.width() * 0.1, r.height() * 0.45), r.width() * 0.05, r.width() * 0.05);
         p.setPen(stroke(c, r.width() * 0.08));
         p.drawLine(QPointF(r.left() + r.width() * 0.08, r.top() + r.height() * 0.08),
                    QPointF(r.right() - r.width() * 0.08, r.bottom() - r.height() * 0.08));
       }},
      {"checkmark.square.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.width() * 0.18, r.width() * 0.18);
         cutOut(p, [&] {
           p.setPen(stroke(Qt::black, r.width() * 0.11));
           p.setBrush(Qt::NoBrush);
           p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.26, r.top() + r.height() * 0.52),
                                     QPointF(r.left() + r.width() * 0.43, r.top() + r.height() * 0.7),
                                     QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.32)}));
         });
       }},
      {"checkmark",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.14));
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.14, r.top() + r.height() * 0.54),
                                   QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.8),
                                   QPointF(r.right() - r.width() * 0.12, r.top() + r.height() * 0.22)}));
       }},
      {"waveform", [](QPainter& p, const QRectF& r, const QColor& c) { drawWaveform(p, r, c, -1); }},
      {"text.cursor",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.1));
         const qreal x = r.center().x();
         const qreal w = r.width() * 0.18;
         p.drawLine(QPointF(x, r.top() + r.height() * 0.12), QPointF(x, r.bottom() - r.height() * 0.12));
         p.drawLine(QPointF(x - w, r.top() + r.height() * 0.12), QPointF(x + w, r.top() + r.height() * 0.12));
         p.drawLine(QPointF(x - w, r.bottom() - r.height() * 0.12), QPointF(x + w, r.bottom() - r.height() * 0.12));
       }},
      {"lock.open", [](QPainter& p, const QRectF& r, const QColor& c) { drawLock(p, r, c, true); }},
      {"lock.fill", [](QPainter& p, const QRectF& r, const QColor& c) { drawLock(p, r, c, false); }},
      {"sun.max.fill", [](QPainter& p, const QRectF& r, const QColor& c) { drawSun(p, r, c, 0.24, 0.47); }},
      {"sun.min", [](QPainter& p, const QRectF& r, const QColor& c) { drawSun(p, r, c, 0.18, 0.36); }},
      {"square",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.08));
         p.setBrush(Qt::NoBrush);
         p.drawRoundedRect(r.adjusted(2, 2, -2, -2), r.width() * 0.18, r.width() * 0.18);
       }},
      // The navigator's row menu, disclosure and drag grip.
      {"ellipsis",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         for (const qreal x : {0.18, 0.5, 0.82}) p.drawEllipse(QPointF(r.left() + r.width() * x, r.center().y()), r.width() * 0.09, r.width() * 0.09);
       }},
      {"chevron.right",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.14));
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.36, r.top() + r.height() * 0.2),
                                   QPointF(r.left() + r.width() * 0.66, r.center().y()),
                                   QPointF(r.left() + r.width() * 0.36, r.top() + r.height() * 0.8)}));
       }},
      {"chevron.down",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.16));
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.36),
                                   QPointF(r.center().x(), r.top() + r.height() * 0.66),
                                   QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.36)}));
       }},
      {"line.3.horizontal",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.12));
         for (const qreal y : {0.25, 0.5, 0.75})
           p.drawLine(QPointF(r.left() + r.width() * 0.12, r.top() + r.height() * y),
                      QPointF(r.right() - r.width() * 0.12, r.top() + r.height() * y));
       }},
      // The navigator's filter button: outlined at the default filters, filled otherwise.
      {"line.3.horizontal.decrease.circle",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(stroke(c, r.width() * 0.08));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(r.adjusted(r.width() * 0.08, r.height() * 0.08, -r.width() * 0.08, -r.height() * 0.08));
         decreasingLines(p, r, stroke(c, r.width() * 0.08));
       }},
      {"line.3.horizontal.decrease.circle.fill",
       [](QPainter& p, const QRectF& r, const QColor& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawEllipse(r.adjusted(r.width() * 0.04, r.height() * 0.04, -r.width() * 0.04, -r.height() * 0.04));
         cutOut(p, [&] { decreasingLines(p, r, stroke(Qt::black, r.width() * 0.08)); });
       }},
  };
  return table;
}

// The drawing of a name, from this file's table or the text-editing symbols'.
const Drawer* drawingOf(const QString& name) {
  if (const auto it = drawers().find(name); it != drawers().end()) return &it->second;
  if (const auto it = textSymbolDrawings().find(name); it != textSymbolDrawings().end()) return &it->second;
  if (const auto it = cockpitSymbolDrawings().find(name); it != cockpitSymbolDrawings().end()) return &it->second;
  if (const auto it = cardSymbolDrawings().find(name); it != cardSymbolDrawings().end()) return &it->second;
  if (const auto it = radialSymbolDrawings().find(name); it != radialSymbolDrawings().end()) return &it->second;
  if (const auto it = sourceControlSymbolDrawings().find(name); it != sourceControlSymbolDrawings().end())
    return &it->second;
  if (const auto it = vaultSymbolDrawings().find(name); it != vaultSymbolDrawings().end()) return &it->second;
  if (const auto it = workbenchSymbolDrawings().find(name); it != workbenchSymbolDrawings().end()) return &it->second;
  if (const auto it = reportSymbolDrawings().find(name); it != reportSymbolDrawings().end()) return &it->second;
  return nullptr;
}

}  // namespace

bool known(const QString& name) { return drawingOf(name) != nullptr; }

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color) {
  const Drawer* drawing = drawingOf(name);
  if (!drawing) return;
  const qreal side = qMin(rect.width(), rect.height());
  if (side <= 0) return;
  // Drawn on a layer of its own so that cut-out marks clear only the symbol, not what is under it.
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  QImage layer(QSize(qCeil(side * ratio), qCeil(side * ratio)), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    (*drawing)(p, QRectF(0, 0, side, side), color);
  }
  const QPointF origin(rect.center().x() - side / 2, rect.center().y() - side / 2);
  painter.drawImage(origin, layer);
}

void paintWaveform(QPainter& painter, const QRectF& rect, const QColor& color, int litBar) {
  const qreal side = qMin(rect.width(), rect.height());
  if (side <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  drawWaveform(painter, QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side), color,
               litBar);
  painter.restore();
}

}  // namespace Symbols
