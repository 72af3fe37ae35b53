#include "voice/view/wake_glow_painter.h"

#include <QConicalGradient>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "kit/widgets/box_blur.h"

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

// A rectangle the size of `area`, inset by `inset`, stroked along the inside with `width`: four
// filled bands, which the raster engine fills far faster than a wide pen's outline.
void strokeInside(QPainter& painter, const QRectF& area, double inset, double width, const QBrush& brush) {
  if (width <= 0) return;
  const QRectF outer = area.adjusted(inset, inset, -inset, -inset);
  if (outer.width() <= 0 || outer.height() <= 0) return;
  const double w = std::min({width, outer.width() / 2, outer.height() / 2});
  painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), w), brush);
  painter.fillRect(QRectF(outer.left(), outer.bottom() - w, outer.width(), w), brush);
  painter.fillRect(QRectF(outer.left(), outer.top() + w, w, outer.height() - 2 * w), brush);
  painter.fillRect(QRectF(outer.right() - w, outer.top() + w, w, outer.height() - 2 * w), brush);
}

// The four edge strips of a frame `thickness` wide, in the small image's pixels.
std::array<QRect, 4> edgeStrips(const QSize& size, int thickness) {
  const int w = size.width(), h = size.height(), t = std::min({thickness, w / 2, h / 2});
  return {QRect(0, 0, w, t), QRect(0, h - t, w, t), QRect(0, t, t, h - 2 * t), QRect(w - t, t, t, h - 2 * t)};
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
  const QSize smallSize = smallSizeOf(size);
  prepareSmall(smallSize);
  // Drawn a little wider than the mask, so the soft edge of the scaling falls outside it and
  // every pixel the window shows is opaque.
  const double smallWidth = std::ceil(std::ceil(outerRing(frame).lineWidth) / kScale) + 1;
  {
    QPainter onto(&small_);
    const QRectF area(QPointF(0, 0), smallSize);
    strokeInside(onto, area, 0, smallWidth, iridescentFill(area.center(), frame.angle));
  }
  blitStrips(painter, size, static_cast<int>(smallWidth) + 1);
}

void WakeGlowPainter::renderRing(const QSize& smallSize, const Frame& frame, const Ring& ring) {
  if (ring.lineWidth <= 0 || ring.opacity <= 0) return;
  if (ringLayer_.size() != smallSize) ringLayer_ = QImage(smallSize, QImage::Format_ARGB32_Premultiplied);
  ringLayer_.fill(Qt::transparent);
  {
    QPainter layer(&ringLayer_);
    const QRectF area(QPointF(0, 0), smallSize);
    strokeInside(layer, area, ring.inset / kScale, ring.lineWidth / kScale, iridescentFill(area.center(), frame.angle));
  }
  BoxBlur::blur(ringLayer_, std::max(0.0, ring.blurRadius) / kScale, kBandThickness / kScale);
  QPainter onto(&small_);
  onto.setOpacity(std::min(1.0, ring.opacity));
  onto.drawImage(0, 0, ringLayer_);
}

QSize WakeGlowPainter::smallSizeOf(const QSize& size) {
  return {(size.width() + kScale - 1) / kScale, (size.height() + kScale - 1) / kScale};
}

void WakeGlowPainter::prepareSmall(const QSize& smallSize) {
  if (small_.size() != smallSize) small_ = QImage(smallSize, QImage::Format_ARGB32_Premultiplied);
  small_.fill(Qt::transparent);
}

void WakeGlowPainter::blitStrips(QPainter& painter, const QSize& size, int smallThickness) {
  const QRect smallBounds = small_.rect();
  for (const QRect& strip : edgeStrips(small_.size(), smallThickness)) {
    if (strip.isEmpty()) continue;
    // A pixel more on each side, so neighbouring strips blend across their seam.
    const QRect source = strip.adjusted(-1, -1, 1, 1).intersected(smallBounds);
    const QImage scaled = small_.copy(source).scaled(source.size() * kScale, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation);
    const QRect target(strip.topLeft() * kScale, strip.size() * kScale);
    const QRect within = target.intersected(QRect(QPoint(0, 0), size));
    painter.drawImage(within.topLeft(), scaled, within.translated(-source.topLeft() * kScale));
  }
}

void WakeGlowPainter::paintComposited(QPainter& painter, const QSize& size, const Frame& frame) {
  const QSize smallSize = smallSizeOf(size);
  prepareSmall(smallSize);
  renderRing(smallSize, frame, outerRing(frame));
  renderRing(smallSize, frame, innerRing(frame));
  blitStrips(painter, size, kBandThickness / kScale);
}
