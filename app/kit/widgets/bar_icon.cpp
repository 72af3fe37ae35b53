#include "kit/widgets/bar_icon.h"

#include <QHash>
#include <QPainter>
#include <cmath>

#include "kit/widgets/symbols.h"

namespace BarIcon {

namespace {

// The brand images are few and small: each is read from the resources once.
const QImage& assetImage(const QString& asset) {
  static QHash<QString, QImage> loaded;
  const auto found = loaded.constFind(asset);
  if (found != loaded.cend()) return *found;
  const QImage image = asset.isEmpty() || asset.contains(u'/')
                           ? QImage()
                           : QImage(QStringLiteral(":/images/%1.png").arg(asset));
  return *loaded.insert(asset, image);
}

}  // namespace

QImage ajustada(const QImage& image, qreal box) {
  if (image.width() <= 0 || image.height() <= 0 || !(box > 0)) return image;
  const qreal scale = std::min(box / image.height(), box / image.width());
  const QSize size(std::max(1, int(std::lround(image.width() * scale))),
                   std::max(1, int(std::lround(image.height() * scale))));
  const QImage copy = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return copy.isNull() ? image : copy;
}

void paintBrand(QPainter& painter, const QRectF& frame, const QString& asset, const QString& fallback,
                const QColor& color, bool dimmed) {
  const qreal box = std::min(frame.width(), frame.height());
  const QRectF square(frame.center().x() - box / 2, frame.center().y() - box / 2, box, box);
  const QImage& image = assetImage(asset);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!image.isNull()) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage fitted = ajustada(image, box * ratio);
    fitted.setDevicePixelRatio(ratio);
    const QSizeF size = fitted.deviceIndependentSize();
    if (dimmed) painter.setOpacity(painter.opacity() * dimmedOpacity);
    painter.drawImage(QRectF(square.center().x() - size.width() / 2, square.center().y() - size.height() / 2,
                             size.width(), size.height()),
                      fitted);
  } else {
    const qreal side = box * fallbackFontShare * fallbackScale;
    Symbols::paint(painter, fallback,
                   QRectF(square.center().x() - side / 2, square.center().y() - side / 2, side, side), color);
  }
  painter.restore();
}

QPixmap brand(const QString& asset, const QString& fallback, const QColor& color, qreal box, bool dimmed,
              qreal devicePixelRatio) {
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const int side = std::max(1, int(std::ceil(box * ratio)));
  QPixmap pixmap(side, side);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paintBrand(painter, QRectF(0, 0, box, box), asset, fallback, color, dimmed);
  return pixmap;
}

}  // namespace BarIcon
