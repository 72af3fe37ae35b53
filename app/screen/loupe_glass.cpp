#include "screen/loupe_glass.h"

#include <climits>
#include <cmath>

namespace {

constexpr qint32 outsideGlass = INT_MIN;

QImage transparentSquare(int side) {
  QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  return out;
}

QRgb pixelOrClear(const QImage& still, int x, int y) {
  if (x < 0 || y < 0 || x >= still.width() || y >= still.height()) return 0;
  return reinterpret_cast<const QRgb*>(still.constScanLine(y))[x] | 0xFF000000u;
}

}  // namespace

double LoupeGlass::bulgeSourceShare(double u) {
  // r·(1 − k(1 − u)²) with k = strength / 2: the rim maps to itself with slope 1 (no seam), the
  // middle is enlarged 1 / (1 − k) times.
  const double k = bulgeStrength / 2;
  return u * (1 - k * (1 - u) * (1 - u));
}

QImage LoupeGlass::lens(const QImage& still, double scale, QPointF center) const {
  const QImage source = still.convertToFormat(QImage::Format_RGB32);
  const int side = static_cast<int>(std::lround(2 * lensRadius * scale));
  const double radius = side / 2.0;
  QImage out = transparentSquare(side);
  const double cx = center.x() * scale, cy = center.y() * scale;
  for (int y = 0; y < side; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const double dy = y + 0.5 - radius;
    for (int x = 0; x < side; ++x) {
      const double dx = x + 0.5 - radius;
      if (dx * dx + dy * dy > radius * radius) continue;
      row[x] = pixelOrClear(source, static_cast<int>(std::floor(cx + dx / lensZoom)),
                            static_cast<int>(std::floor(cy + dy / lensZoom)));
    }
  }
  out.setDevicePixelRatio(scale);
  return out;
}

void LoupeGlass::buildBulgeTable(double scale) {
  tableScale_ = scale;
  tableSide_ = static_cast<int>(std::lround(2 * bulgeRadius * scale));
  const double radius = tableSide_ / 2.0;
  tableX_.resize(qsizetype(tableSide_) * tableSide_);
  tableY_.resize(tableX_.size());
  for (int y = 0; y < tableSide_; ++y)
    for (int x = 0; x < tableSide_; ++x) {
      const qsizetype i = qsizetype(y) * tableSide_ + x;
      const double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r > radius) {
        tableX_[i] = tableY_[i] = outsideGlass;
        continue;
      }
      const double factor = r > 0 ? bulgeSourceShare(r / radius) * radius / r : 0;
      tableX_[i] = static_cast<qint32>(std::floor(dx * factor));
      tableY_[i] = static_cast<qint32>(std::floor(dy * factor));
    }
}

QImage LoupeGlass::bulge(const QImage& still, double scale, QPointF center) {
  if (tableScale_ != scale) buildBulgeTable(scale);
  const QImage source = still.format() == QImage::Format_RGB32 ? still : still.convertToFormat(QImage::Format_RGB32);
  QImage out = transparentSquare(tableSide_);
  const int cx = static_cast<int>(std::floor(center.x() * scale)), cy = static_cast<int>(std::floor(center.y() * scale));
  for (int y = 0; y < tableSide_; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const qint32* ox = tableX_.constData() + qsizetype(y) * tableSide_;
    const qint32* oy = tableY_.constData() + qsizetype(y) * tableSide_;
    for (int x = 0; x < tableSide_; ++x) {
      if (ox[x] == outsideGlass) continue;
      row[x] = pixelOrClear(source, cx + ox[x], cy + oy[x]);
    }
  }
  out.setDevicePixelRatio(scale);
  return out;
}
