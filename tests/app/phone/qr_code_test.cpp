#include "phone/qr_code.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

// What zbarimg reads from `picture`, or an error text starting with "!".
QString scanned(const QImage& picture) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("code.png"));
  if (!picture.save(path)) return QStringLiteral("!not saved");
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
  if (!zbar.waitForFinished(60000)) return QStringLiteral("!zbarimg did not finish");
  if (zbar.exitCode() != 0) return QStringLiteral("!zbarimg exit %1").arg(zbar.exitCode());
  return QString::fromUtf8(zbar.readAllStandardOutput()).chopped(1);
}

// An address of `length` bytes of the pairing address's shape.
QString address(int length) {
  QString text = QStringLiteral("http://10.99.0.1:8811/?token=");
  while (text.size() < length) text.append(QLatin1Char("AZaz09-_"[text.size() % 8]));
  return text.left(length);
}

TEST(QrCode, ReadsBackAtEveryRatioWithWholeDevicePixelsPerModule) {
  for (const qreal ratio : {1.0, 1.5, 2.0}) {
    for (const int length : {1, 29, 72, 120}) {
      SCOPED_TRACE(QStringLiteral("ratio %1, %2 bytes").arg(ratio).arg(length).toStdString());
      const QString text = address(length);
      const std::optional<QImage> picture = QrCode::image(text, 200, ratio);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->devicePixelRatio(), ratio);
      const int side = int(200 * ratio);
      EXPECT_EQ(picture->width(), side);
      const std::optional<QrCode::Matrix> matrix = QrCode::encode(text);
      ASSERT_TRUE(matrix);
      const int module = QrCode::modulePixels(*matrix, side);
      // Whole modules only: every module's pixels share its colour, and the code with its quiet
      // zone is as large as the square allows.
      EXPECT_GT((module + 1) * (matrix->size + 8), side);
      EXPECT_LE(module * (matrix->size + 8), side);
      const int origin = (side - module * (matrix->size + 8)) / 2 + 4 * module;
      for (int y = 0; y < matrix->size; ++y)
        for (int x = 0; x < matrix->size; ++x)
          for (const QPoint corner : {QPoint(0, 0), QPoint(module - 1, module - 1)}) {
            const QPoint at(origin + x * module + corner.x(), origin + y * module + corner.y());
            ASSERT_EQ(picture->pixelColor(at) == Qt::black, matrix->at(x, y)) << x << "," << y;
          }
      EXPECT_EQ(scanned(*picture), text);
    }
  }
}

TEST(QrCode, KeepsNonAsciiTextAsUtf8) {
  const QString text = QStringLiteral("http://192.168.1.7:8811/?token=ção✓");
  const std::optional<QImage> picture = QrCode::image(text, 200, 1.0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(scanned(*picture), text);
}

TEST(QrCode, GivesNoneForWhatItCannotEncode) {
  EXPECT_FALSE(QrCode::encode(QString()));
  EXPECT_FALSE(QrCode::image(QString(4000, QLatin1Char('x')), 200, 1.0));
}

}  // namespace
