#include "phone/qr_code.h"

#include <qrencode.h>

#include <QPainter>
#include <cmath>
#include <memory>

namespace QrCode {

namespace {

constexpr int kQrQuietModules = 4;

}  // namespace

std::optional<Matrix> encode(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  if (bytes.isEmpty()) return std::nullopt;
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
      &QRcode_free);
  if (!code) return std::nullopt;
  Matrix matrix;
  matrix.size = code->width;
  matrix.dark.resize(matrix.size * matrix.size);
  for (int i = 0; i < matrix.size * matrix.size; ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
  return matrix;
}

int modulePixels(const Matrix& matrix, int sidePixels) {
  const int modules = matrix.size + 2 * kQrQuietModules;
  return std::max(1, sidePixels / modules);
}

std::optional<QImage> image(const QString& text, int logicalSide, qreal devicePixelRatio) {
  const std::optional<Matrix> matrix = encode(text);
  if (!matrix) return std::nullopt;
  const int side = int(std::floor(logicalSide * devicePixelRatio));
  const int module = modulePixels(*matrix, side);
  const int drawn = module * (matrix->size + 2 * kQrQuietModules);
  const int origin = std::max(0, (side - drawn) / 2) + module * kQrQuietModules;
  QImage picture(std::max(side, drawn), std::max(side, drawn), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  for (int y = 0; y < matrix->size; ++y)
    for (int x = 0; x < matrix->size; ++x)
      if (matrix->at(x, y)) painter.fillRect(origin + x * module, origin + y * module, module, module, Qt::black);
  painter.end();
  picture.setDevicePixelRatio(devicePixelRatio);
  return picture;
}

}  // namespace QrCode
