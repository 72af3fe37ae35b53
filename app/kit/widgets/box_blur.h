// A soft blur of a premultiplied 32-bit image in place: three running-sum box passes each way,
// close to a Gaussian of the given radius in pixels, pixels beyond the edges taken as clear.
#pragma once

#include <QImage>

namespace BoxBlur {

// With a `band`, lines that cross the image's middle are blurred only in their two end runs of
// that many pixels: a caller whose drawing lies in a frame of that thickness skips the empty
// middle. Without one (0) every pixel is blurred.
void blur(QImage& image, double radius, int band = 0);

}  // namespace BoxBlur
