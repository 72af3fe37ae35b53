// The magnifier's glass pictures: the lens samples the still image at a 2.2 times smaller offset,
// the bulge enlarges its middle and meets the still image at its rim.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "screen/loupe_glass.h"

namespace {

// Each pixel says where it is: red and green are x and y (mod 256), blue their high bits.
QImage positional(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)));
  return image;
}

QPoint whereFrom(QRgb pixel) {
  return {qRed(pixel) | ((qBlue(pixel) >> 4) << 8), qGreen(pixel) | ((qBlue(pixel) & 15) << 8)};
}

TEST(LoupeGlass, LensSamplesAtOffsetOverZoom) {
  const QImage still = positional(1200, 800);
  LoupeGlass glass;
  const QPointF centre(600, 400);
  const QImage lens = glass.lens(still, 1.0, centre);
  ASSERT_EQ(lens.width(), 352);
  const int r = 176;
  for (const QPoint d : {QPoint(0, 0), QPoint(44, 0), QPoint(-110, 0), QPoint(0, 154), QPoint(-66, -88)}) {
    SCOPED_TRACE(testing::Message() << d.x() << "," << d.y());
    const QPoint from = whereFrom(lens.pixel(r + d.x(), r + d.y()));
    EXPECT_NEAR(from.x(), 600 + d.x() / 2.2, 1.0);
    EXPECT_NEAR(from.y(), 400 + d.y() / 2.2, 1.0);
  }
  EXPECT_EQ(qAlpha(lens.pixel(2, 2)), 0);  // outside the circle
}

TEST(LoupeGlass, BulgeMagnifiesTheMiddleAndMeetsTheRim) {
  const QImage still = positional(1600, 1000);
  LoupeGlass glass;
  const QPointF centre(400, 250);  // points; scale 2 puts it at pixel 800, 500
  const QImage bulge = glass.bulge(still, 2.0, centre);
  ASSERT_EQ(bulge.width(), 912);
  const int r = 456;
  // Near the rim the picture is the still image itself, within a pixel or two.
  for (const QPoint d : {QPoint(r - 3, 0), QPoint(0, -(r - 3)), QPoint(-320, 320)}) {
    const QPoint from = whereFrom(bulge.pixel(r + d.x(), r + d.y()));
    EXPECT_NEAR(from.x(), 800 + d.x(), 2.0);
    EXPECT_NEAR(from.y(), 500 + d.y(), 2.0);
  }
  // In the middle a step of 100 pixels covers much less of the still image.
  const QPoint mid = whereFrom(bulge.pixel(r + 100, r));
  EXPECT_GT(mid.x() - 800, 60);
  EXPECT_LT(mid.x() - 800, 85);
  EXPECT_DOUBLE_EQ(LoupeGlass::bulgeSourceShare(1.0), 1.0);
  EXPECT_DOUBLE_EQ(LoupeGlass::bulgeSourceShare(0.0), 0.0);
}

}  // namespace
