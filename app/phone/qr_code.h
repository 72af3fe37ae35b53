// A text as a QR code: the module matrix from libqrencode (the UTF-8 bytes in 8-bit mode, level M,
// the smallest version that fits) and its picture with a quiet zone of 4 modules, each module a
// whole number of device pixels so that scanners see sharp squares. Pure functions, any thread.
#pragma once

#include <QImage>
#include <QString>
#include <QVector>
#include <optional>

namespace QrCode {

// Dark modules row by row; `size` modules on a side. None when the text cannot be encoded.
struct Matrix {
  int size = 0;
  QVector<bool> dark;
  bool at(int x, int y) const { return dark[y * size + x]; }
};

std::optional<Matrix> encode(const QString& text);

// The code in black on white, fitting a square of `logicalSide` at `devicePixelRatio`: the largest
// whole number of device pixels per module that fits, the code centred in the square. The image
// carries the ratio, so it draws at `logicalSide` logical pixels. None when encoding fails.
std::optional<QImage> image(const QString& text, int logicalSide, qreal devicePixelRatio);

// Device pixels per module `image` uses for `matrix` in a square of `sidePixels` device pixels.
int modulePixels(const Matrix& matrix, int sidePixels);

}  // namespace QrCode
