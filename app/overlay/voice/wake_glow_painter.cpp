#include "overlay/voice/wake_glow_painter.h"

#include <QConicalGradient>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr std::array<QRgb, 8> kIridescentHexes = {0x4FD1E0, 0x5F84A0, 0x7A7196, 0xB05B52,
                                                   0xE08C6B, 0xBB8438, 0x6E8E63, 0x4FD1E0};

double seconds(std::chrono::nanoseconds span) { return std::chrono::duration<double>(span).count(); }

double smoothstepOf(double value) {
  const double a = std::clamp(value, 0.0, 1.0);
  return a * a * (3 - 2 * a);
}

QConicalGradient iridescentFill(const QPointF& centre, double angle) {
  // Qt's conical gradient turns counter-clockwise from its angle; the start is the rotation.
  QConicalGradient gradient(centre, -angle);
  for (std::size_t i = 0; i < kIridescentHexes.size(); ++i)
    gradient.setColorAt(static_cast<double>(i) / (kIridescentHexes.size() - 1), QColor::fromRgb(kIridescentHexes[i]));
  return gradient;
}

// A rectangle the size of `area`, inset by `inset`, stroked along the inside with `width`.
void strokeInside(QPainter& painter, const QRectF& area, double inset, double width, const QBrush& brush) {
  if (width <= 0) return;
  const double edge = inset + width / 2;
  const QRectF rect = area.adjusted(edge, edge, -edge, -edge);
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.setPen(QPen(brush, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect);
}

// One pass of a running-sum box blur of radius `r` over premultiplied pixels, along rows
// (`step` 1) or columns (`step` = stride), for `lines` lines of `length` pixels.
void boxBlurPass(QRgb* pixels, int lines, int length, int lineStride, int step, int r, std::vector<QRgb>& scratch) {
  if (r <= 0) return;
  scratch.resize(static_cast<std::size_t>(length));
  const int window = 2 * r + 1;
  for (int line = 0; line < lines; ++line) {
    QRgb* base = pixels + static_cast<std::ptrdiff_t>(line) * lineStride;
    for (int i = 0; i < length; ++i) scratch[static_cast<std::size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * step];
    int sa = 0, sr = 0, sg = 0, sb = 0;
    auto add = [&](int index, int sign) {
      if (index < 0 || index >= length) return;
      const QRgb p = scratch[static_cast<std::size_t>(index)];
      sa += sign * qAlpha(p);
      sr += sign * qRed(p);
      sg += sign * qGreen(p);
      sb += sign * qBlue(p);
    };
    for (int i = -r; i < r; ++i) add(i, 1);
    for (int i = 0; i < length; ++i) {
      add(i + r, 1);
      base[static_cast<std::ptrdiff_t>(i) * step] = qRgba(sr / window, sg / window, sb / window, sa / window);
      add(i - r, -1);
    }
  }
}

// Three box passes each way: close to a Gaussian of the given radius.
void blur(QImage& image, double radius) {
  const int r = static_cast<int>(std::lround(radius / 3));
  if (r <= 0) return;
  std::vector<QRgb> scratch;
  auto* pixels = reinterpret_cast<QRgb*>(image.bits());
  const int stride = static_cast<int>(image.bytesPerLine() / 4);
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurPass(pixels, image.height(), image.width(), stride, 1, r, scratch);
    boxBlurPass(pixels, image.width(), image.height(), 1, stride, r, scratch);
  }
}

}  // namespace

double WakeGlowPainter::envelope(const WakeGlowModel& model, WakeGlowModel::Instant now, const Durations& durations) {
  const double fadeIn = smoothstepOf(seconds(now - model.startTime()) / durations.intro);
  if (!model.stopTime()) return fadeIn;
  return fadeIn * (1 - smoothstepOf(seconds(now - *model.stopTime()) / durations.outro));
}

WakeGlowPainter::Frame WakeGlowPainter::frameAt(const WakeGlowModel& model, WakeGlowModel::Instant now) const {
  Frame frame;
  frame.envelope = envelope(model, now, durations_);
  frame.spinning = model.confirmTime() && seconds(now - *model.confirmTime()) < durations_.confirm;
  const double t = seconds(now);
  frame.pulse = 0.5 + 0.5 * std::sin((frame.spinning ? 7.0 : 2.4) * t);
  frame.angle = std::fmod((frame.spinning ? 240.0 : 40.0) * t, 360.0);
  return frame;
}

WakeGlowPainter::Ring WakeGlowPainter::outerRing(const Frame& f) {
  const double e = f.envelope;
  if (f.spinning) return {30 * e, 48 * e, 0, (0.6 + 0.4 * f.pulse) * e};
  return {22 * e, 40 * e, 0, (0.42 + 0.4 * f.pulse) * e};
}

WakeGlowPainter::Ring WakeGlowPainter::innerRing(const Frame& f) {
  const double e = f.envelope;
  if (f.spinning) return {22 * e, 32 * e, 10 + 26 * f.pulse, 0.55 * e};
  return {20 * e, 30 * e, 6 + 42 * f.pulse, (1 - 0.35 * f.pulse) * 0.6 * e};
}

QRegion WakeGlowPainter::band(const QSize& size) {
  const QRect all(QPoint(0, 0), size);
  const int b = kBandThickness;
  if (size.width() <= 2 * b || size.height() <= 2 * b) return QRegion(all);
  return QRegion(all).subtracted(QRegion(all.adjusted(b, b, -b, -b)));
}

QRegion WakeGlowPainter::opaqueMask(const QSize& size, const Frame& frame) {
  const int width = static_cast<int>(std::ceil(std::max(0.0, outerRing(frame).lineWidth)));
  const QRect all(QPoint(0, 0), size);
  if (width <= 0) return QRegion();
  return QRegion(all).subtracted(QRegion(all.adjusted(width, width, -width, -width)));
}

void WakeGlowPainter::paint(QPainter& painter, const QSize& size, const Frame& frame, bool composited) {
  if (frame.envelope <= 0 || size.isEmpty()) return;
  if (composited)
    paintComposited(painter, size, frame);
  else
    paintOpaque(painter, size, frame);
}

void WakeGlowPainter::paintOpaque(QPainter& painter, const QSize& size, const Frame& frame) {
  const QRectF area(QPointF(0, 0), size);
  painter.setRenderHint(QPainter::Antialiasing, false);
  strokeInside(painter, area, 0, std::ceil(outerRing(frame).lineWidth), iridescentFill(area.center(), frame.angle));
}

void WakeGlowPainter::renderRing(const QSize& smallSize, const Frame& frame, const Ring& ring) {
  if (ring.lineWidth <= 0 || ring.opacity <= 0) return;
  if (ringLayer_.size() != smallSize) ringLayer_ = QImage(smallSize, QImage::Format_ARGB32_Premultiplied);
  ringLayer_.fill(Qt::transparent);
  {
    QPainter layer(&ringLayer_);
    layer.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), smallSize);
    strokeInside(layer, area, ring.inset / kScale, ring.lineWidth / kScale, iridescentFill(area.center(), frame.angle));
  }
  blur(ringLayer_, std::max(0.0, ring.blurRadius) / kScale);
  QPainter onto(&small_);
  onto.setOpacity(std::min(1.0, ring.opacity));
  onto.drawImage(0, 0, ringLayer_);
}

void WakeGlowPainter::paintComposited(QPainter& painter, const QSize& size, const Frame& frame) {
  const QSize smallSize((size.width() + kScale - 1) / kScale, (size.height() + kScale - 1) / kScale);
  if (small_.size() != smallSize) small_ = QImage(smallSize, QImage::Format_ARGB32_Premultiplied);
  small_.fill(Qt::transparent);
  renderRing(smallSize, frame, outerRing(frame));
  renderRing(smallSize, frame, innerRing(frame));
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const QRect& part : band(size)) {
    const QRectF source(part.x() / double(kScale), part.y() / double(kScale), part.width() / double(kScale),
                        part.height() / double(kScale));
    painter.drawImage(QRectF(part), small_, source);
  }
  painter.restore();
}
