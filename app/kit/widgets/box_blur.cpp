#include "kit/widgets/box_blur.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// One pass of a running-sum box blur of radius `r` over `length` premultiplied pixels `step`
// apart, taking the pixels beyond both ends as clear. The mean is taken with a multiply and a
// shift: four divisions a pixel would cost more than the rest of the frame.
void boxBlurRun(QRgb* first, int length, int step, int r, std::vector<QRgb>& scratch) {
  scratch.resize(static_cast<std::size_t>(length));
  QRgb* line = scratch.data();
  for (int i = 0; i < length; ++i) line[i] = first[static_cast<std::ptrdiff_t>(i) * step];
  const std::uint32_t scale = (1u << 16) / static_cast<std::uint32_t>(2 * r + 1);
  std::uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
  auto add = [&](QRgb p) {
    sa += qAlpha(p), sr += qRed(p), sg += qGreen(p), sb += qBlue(p);
  };
  auto remove = [&](QRgb p) {
    sa -= qAlpha(p), sr -= qRed(p), sg -= qGreen(p), sb -= qBlue(p);
  };
  for (int i = 0; i < std::min(r, length); ++i) add(line[i]);
  for (int i = 0; i < length; ++i) {
    if (i + r < length) add(line[i + r]);
    first[static_cast<std::ptrdiff_t>(i) * step] =
        qRgba(static_cast<int>((sr * scale) >> 16), static_cast<int>((sg * scale) >> 16),
              static_cast<int>((sb * scale) >> 16), static_cast<int>((sa * scale) >> 16));
    if (i - r >= 0) remove(line[i - r]);
  }
}

// Blurs each line of the image along its length, where the lines cross the middle only in their
// two end runs of `band` pixels (when there is a band): nothing is drawn further in.
void boxBlurLines(QRgb* pixels, int lines, int length, int lineStride, int step, int r, int band,
                  std::vector<QRgb>& scratch) {
  for (int line = 0; line < lines; ++line) {
    QRgb* base = pixels + static_cast<std::ptrdiff_t>(line) * lineStride;
    const bool crossesMiddle = band > 0 && line >= band && line < lines - band && length - band > band;
    if (!crossesMiddle) {
      boxBlurRun(base, length, step, r, scratch);
      continue;
    }
    boxBlurRun(base, band, step, r, scratch);
    boxBlurRun(base + static_cast<std::ptrdiff_t>(length - band) * step, band, step, r, scratch);
  }
}

}  // namespace

void BoxBlur::blur(QImage& image, double radius, int band) {
  const int r = static_cast<int>(std::lround(radius / 3));
  if (r <= 0) return;
  std::vector<QRgb> scratch;
  auto* pixels = reinterpret_cast<QRgb*>(image.bits());
  const int stride = static_cast<int>(image.bytesPerLine() / 4);
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurLines(pixels, image.height(), image.width(), stride, 1, r, band, scratch);
    boxBlurLines(pixels, image.width(), image.height(), 1, stride, r, band, scratch);
  }
}

