#include "kit/widgets/soft_shadow.h"

#include <QPainter>
#include <cmath>

#include "kit/widgets/box_blur.h"

SoftShadow::SoftShadow(QSizeF size, qreal ratio, double radius, QColor shadow,
                       const std::function<void(QPainter&)>& draw)
    : size_(size), margin_(std::ceil(std::max(radius, 0.0)) + 1) {
  const QSizeF padded(size.width() + 2 * margin_, size.height() + 2 * margin_);
  const QSize pixels(static_cast<int>(std::ceil(padded.width() * ratio)),
                     static_cast<int>(std::ceil(padded.height() * ratio)));
  if (pixels.isEmpty()) return;
  QImage content(pixels, QImage::Format_ARGB32_Premultiplied);
  content.setDevicePixelRatio(ratio);
  content.fill(Qt::transparent);
  {
    QPainter p(&content);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(margin_, margin_);
    draw(p);
  }
  // The shadow is the content's coverage in the shadow colour, blurred.
  image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(ratio);
  const double alpha = shadow.alphaF();
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(content.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      const int a = static_cast<int>(std::lround(qAlpha(from[x]) * alpha));
      to[x] = qRgba(shadow.red() * a / 255, shadow.green() * a / 255, shadow.blue() * a / 255, a);
    }
  }
  BoxBlur::blur(image_, radius * ratio);
  QPainter p(&image_);
  p.drawImage(QPointF(0, 0), content);
}

void SoftShadow::paint(QPainter& painter, QPointF topLeft) const {
  if (image_.isNull()) return;
  painter.drawImage(topLeft - QPointF(margin_, margin_), image_);
}
