#include "gestures/landmarks/hand_crop.h"

#include <cmath>

namespace HandCrop {

bool sample(const QImage& rgb, const HandRect& crop, int side, std::span<float> tensor) {
  if (rgb.format() != QImage::Format_RGB888 || rgb.isNull() || side <= 0 ||
      tensor.size() < static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 3)
    return false;
  const int w = rgb.width(), h = rgb.height();
  const uchar* pixels = rgb.constBits();
  const qsizetype stride = rgb.bytesPerLine();
  // The crop's pixel (u, v) centre sits at origin + u·du + v·dv in frame pixels.
  const QPointF origin = crop.toFrame(QPointF(0.5 / side, 0.5 / side));
  const QPointF acrossU = crop.toFrame(QPointF(1.5 / side, 0.5 / side)) - origin;
  const QPointF acrossV = crop.toFrame(QPointF(0.5 / side, 1.5 / side)) - origin;
  const double ox = origin.x() * w - 0.5, oy = origin.y() * h - 0.5;
  const double ux = acrossU.x() * w, uy = acrossU.y() * h, vx = acrossV.x() * w, vy = acrossV.y() * h;
  constexpr float scale = 1.0f / 255.0f;
  auto texel = [&](int x, int y, int channel) -> float {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
    return pixels[y * stride + x * 3 + channel];
  };
  float* out = tensor.data();
  for (int v = 0; v < side; ++v) {
    for (int u = 0; u < side; ++u) {
      const double x = ox + u * ux + v * vx, y = oy + u * uy + v * vy;
      if (!std::isfinite(x) || !std::isfinite(y)) {
        for (int c = 0; c < 3; ++c) *out++ = 0.0f;
        continue;
      }
      const double fx = std::floor(x), fy = std::floor(y);
      const int x0 = static_cast<int>(std::max(-2.0, std::min(fx, double(w) + 1)));
      const int y0 = static_cast<int>(std::max(-2.0, std::min(fy, double(h) + 1)));
      const float ax = static_cast<float>(x - fx), ay = static_cast<float>(y - fy);
      for (int c = 0; c < 3; ++c) {
        const float top = texel(x0, y0, c) * (1 - ax) + texel(x0 + 1, y0, c) * ax;
        const float bottom = texel(x0, y0 + 1, c) * (1 - ax) + texel(x0 + 1, y0 + 1, c) * ax;
        *out++ = (top * (1 - ay) + bottom * ay) * scale;
      }
    }
  }
  return true;
}

}  // namespace HandCrop
