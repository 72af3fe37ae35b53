// How many pixels of an image are near a colour, for tests that ask whether a widget drew
// something of that colour (a text's ink, a focus ring) without fixing where.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdlib>

namespace pixeltest {

// Pixels whose red, green and blue differ from `color` by less than `tolerance` in sum.
inline int near(const QImage& image, const QColor& color, int tolerance) {
  int found = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) <
          tolerance)
        ++found;
    }
  return found;
}

}  // namespace pixeltest
