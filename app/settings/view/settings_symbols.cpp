#include "settings/view/settings_symbols.h"

#include <QPainter>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "kit/widgets/symbols.h"

namespace {

using SettingsDrawing = std::function<void(QPainter&, const QRectF&, const QColor&)>;

QPointF settingsAt(const QRectF& r, qreal x, qreal y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }
QRectF settingsBox(const QRectF& r, qreal x, qreal y, qreal w, qreal h) {
  return {r.left() + r.width() * x, r.top() + r.height() * y, r.width() * w, r.height() * h};
}
QPen settingsPen(const QRectF& r, const QColor& c, qreal width = 0.09) {
  return QPen(c, r.width() * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawCamera(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(settingsBox(r, 0.06, 0.28, 0.6, 0.46), r.width() * 0.08, r.width() * 0.08);
  QPainterPath lens;
  lens.moveTo(settingsAt(r, 0.7, 0.44));
  lens.lineTo(settingsAt(r, 0.94, 0.3));
  lens.lineTo(settingsAt(r, 0.94, 0.72));
  lens.lineTo(settingsAt(r, 0.7, 0.58));
  lens.closeSubpath();
  p.drawPath(lens);
}

void drawMicrophone(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(settingsBox(r, 0.36, 0.08, 0.28, 0.52), r.width() * 0.14, r.width() * 0.14);
  p.setPen(settingsPen(r, c));
  p.setBrush(Qt::NoBrush);
  p.drawArc(settingsBox(r, 0.24, 0.22, 0.52, 0.5), 180 * 16, 180 * 16);
  p.drawLine(settingsAt(r, 0.5, 0.72), settingsAt(r, 0.5, 0.88));
  p.drawLine(settingsAt(r, 0.36, 0.9), settingsAt(r, 0.64, 0.9));
}

void drawScreenRecording(QPainter& p, const QRectF& r, const QColor& c) {
  QPen dashed = settingsPen(r, c, 0.07);
  dashed.setStyle(Qt::DashLine);
  p.setPen(dashed);
  p.setBrush(Qt::NoBrush);
  p.drawRect(settingsBox(r, 0.06, 0.14, 0.72, 0.56));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(settingsBox(r, 0.58, 0.56, 0.36, 0.36));
}

void drawBellBadge(QPainter& p, const QRectF& r, const QColor& c) {
  QPainterPath body;
  body.moveTo(settingsAt(r, 0.16, 0.76));
  body.quadTo(settingsAt(r, 0.26, 0.66), settingsAt(r, 0.26, 0.46));
  body.quadTo(settingsAt(r, 0.28, 0.18), settingsAt(r, 0.5, 0.16));
  body.quadTo(settingsAt(r, 0.72, 0.18), settingsAt(r, 0.74, 0.46));
  body.quadTo(settingsAt(r, 0.74, 0.66), settingsAt(r, 0.84, 0.76));
  body.closeSubpath();
  p.setPen(settingsPen(r, c, 0.08));
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);
  p.drawLine(settingsAt(r, 0.42, 0.86), settingsAt(r, 0.58, 0.86));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(settingsBox(r, 0.66, 0.06, 0.28, 0.28));
}

void drawSeal(QPainter& p, const QRectF& r, const QColor& c) {
  QPainterPath star;
  const QPointF centre = r.center();
  for (int i = 0; i < 24; ++i) {
    const qreal radius = (i % 2 ? 0.4 : 0.47) * r.width();
    const qreal angle = i * 3.14159265358979 / 12;
    const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    if (i == 0) star.moveTo(point);
    else star.lineTo(point);
  }
  star.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(star);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setPen(settingsPen(r, Qt::black, 0.09));
  p.drawLine(settingsAt(r, 0.32, 0.52), settingsAt(r, 0.45, 0.64));
  p.drawLine(settingsAt(r, 0.45, 0.64), settingsAt(r, 0.68, 0.38));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void drawBubbles(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(settingsPen(r, c, 0.07));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(settingsBox(r, 0.06, 0.1, 0.56, 0.4), r.width() * 0.1, r.width() * 0.1);
  p.drawLine(settingsAt(r, 0.18, 0.5), settingsAt(r, 0.14, 0.62));
  p.drawRoundedRect(settingsBox(r, 0.38, 0.44, 0.56, 0.4), r.width() * 0.1, r.width() * 0.1);
  p.drawLine(settingsAt(r, 0.82, 0.84), settingsAt(r, 0.86, 0.94));
  p.drawLine(settingsAt(r, 0.5, 0.58), settingsAt(r, 0.82, 0.58));
  p.drawLine(settingsAt(r, 0.5, 0.7), settingsAt(r, 0.74, 0.7));
}

void drawLifebuoy(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(settingsPen(r, c, 0.08));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(settingsBox(r, 0.1, 0.1, 0.8, 0.8));
  p.drawEllipse(settingsBox(r, 0.32, 0.32, 0.36, 0.36));
  for (const auto& [from, to] : {std::pair{settingsAt(r, 0.22, 0.22), settingsAt(r, 0.37, 0.37)}, {settingsAt(r, 0.78, 0.22), settingsAt(r, 0.63, 0.37)},
                                 {settingsAt(r, 0.22, 0.78), settingsAt(r, 0.37, 0.63)}, {settingsAt(r, 0.78, 0.78), settingsAt(r, 0.63, 0.63)}})
    p.drawLine(from, to);
}

const std::map<QString, SettingsDrawing>& settingsDrawings() {
  static const std::map<QString, SettingsDrawing> table{
      {"camera.fill", drawCamera},
      {"mic.fill", drawMicrophone},
      {"rectangle.dashed.badge.record", drawScreenRecording},
      {"bell.badge", drawBellBadge},
      {"checkmark.seal.fill", drawSeal},
      {"bubble.left.and.text.bubble.right", drawBubbles},
      {"lifepreserver", drawLifebuoy},
  };
  return table;
}

}  // namespace

namespace SettingsSymbols {

bool known(const QString& name) { return settingsDrawings().count(name) != 0 || Symbols::known(name); }

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color) {
  const auto it = settingsDrawings().find(name);
  if (it == settingsDrawings().end()) {
    Symbols::paint(painter, name, rect, color);
    return;
  }
  const qreal side = std::min(rect.width(), rect.height());
  const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
  // Drawn on a layer so that the cut-out marks clear only the symbol itself.
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  QImage layer(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    it->second(p, QRectF(0, 0, side, side), color);
  }
  painter.drawImage(square.topLeft(), layer);
}

QIcon icon(const QString& name, int size, const QColor& color) {
  QPixmap pixmap(size * 2, size * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paint(painter, name, QRectF(0, 0, size, size), color);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace SettingsSymbols
