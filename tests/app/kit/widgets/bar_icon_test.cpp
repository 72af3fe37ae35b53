// The brand icon of the card bars and brand menus: a brand image fitted into its box (dimmed to
// 0.45 when asked), else the tinted fallback symbol, never dimmed; and the fitting itself.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "kit/widgets/bar_icon.h"

namespace {

struct Ink {
  int pixels = 0;
  int maxAlpha = 0;
  QRect bounds;
  QColor strongest;
};

Ink inkOf(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) == 0) continue;
      ++ink.pixels;
      ink.bounds |= QRect(x, y, 1, 1);
      if (qAlpha(pixel) > ink.maxAlpha) {
        ink.maxAlpha = qAlpha(pixel);
        ink.strongest = QColor::fromRgba(pixel);
      }
    }
  return ink;
}

}  // namespace

TEST(BarIcon, AjustadaFitsTheBoxKeepingTheAspectRatio) {
  struct Case {
    QSize source;
    qreal box;
    QSize fitted;
  };
  for (const Case& c : {Case{{200, 100}, 16, {16, 8}}, Case{{100, 200}, 10, {5, 10}}, Case{{8, 8}, 32, {32, 32}},
                        Case{{30, 10}, 9, {9, 3}}}) {
    QImage image(c.source, QImage::Format_ARGB32);
    image.fill(Qt::red);
    EXPECT_EQ(BarIcon::ajustada(image, c.box).size(), c.fitted) << c.source.width() << "x" << c.source.height();
  }
  // No width or height: the image itself.
  const QImage empty;
  EXPECT_TRUE(BarIcon::ajustada(empty, 16).isNull());
  QImage flat(40, 0, QImage::Format_ARGB32);
  EXPECT_EQ(BarIcon::ajustada(flat, 16).size(), flat.size());
}

TEST(BarIcon, ABrandImageFillsItsBoxAndDimsToFortyFivePercent) {
  const QPixmap shown = BarIcon::brand(QStringLiteral("claude-code-logo"), QStringLiteral("key.fill"), Qt::red, 20, false);
  const QPixmap dimmed = BarIcon::brand(QStringLiteral("claude-code-logo"), QStringLiteral("key.fill"), Qt::red, 20, true);
  EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(20, 20));
  const Ink full = inkOf(shown);
  const Ink faint = inkOf(dimmed);
  ASSERT_GT(full.pixels, 100) << "the image is drawn";
  EXPECT_GE(full.bounds.width(), 18) << "fitted to the box, not drawn at the symbol's size";
  EXPECT_NEAR(faint.maxAlpha, full.maxAlpha * 0.45, 3);
  EXPECT_NE(full.strongest.rgb() & 0xffffff, QColor(Qt::red).rgb() & 0xffffff) << "the image's own colours, untinted";

  // Twice the pixels at a device pixel ratio of 2.
  const QPixmap sharp = BarIcon::brand(QStringLiteral("claude-code-logo"), QStringLiteral("key.fill"), Qt::red, 20, false, 2);
  EXPECT_EQ(sharp.size(), QSize(40, 40));
  EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(20, 20));
}

TEST(BarIcon, AMissingImageDrawsTheTintedSymbolUndimmed) {
  for (const QString& asset : {QStringLiteral("no-such-brand"), QString(), QStringLiteral("../images/claude-code-logo")}) {
    const QPixmap shown = BarIcon::brand(asset, QStringLiteral("key.fill"), Qt::red, 20, false);
    const QPixmap dimmed = BarIcon::brand(asset, QStringLiteral("key.fill"), Qt::red, 20, true);
    const Ink ink = inkOf(shown);
    ASSERT_GT(ink.pixels, 10) << asset.toStdString();
    EXPECT_EQ(ink.strongest.rgb() & 0xffffff, QColor(Qt::red).rgb() & 0xffffff);
    EXPECT_EQ(inkOf(dimmed).maxAlpha, ink.maxAlpha) << "the fallback is never dimmed";
    // 0.9 x 20 points scaled by 0.76: about 13.7 points, centred.
    EXPECT_LE(ink.bounds.width(), 15);
    EXPECT_LE(ink.bounds.height(), 15);
    EXPECT_GE(ink.bounds.left(), 2);
    EXPECT_LE(ink.bounds.right(), 17);
  }
  // The vault list's box of 10 keeps its symbol inside it.
  const Ink small = inkOf(BarIcon::brand(QStringLiteral("none"), QStringLiteral("key.fill"), Qt::blue, 10, true));
  EXPECT_GT(small.pixels, 4);
  EXPECT_LE(small.bounds.width(), 8);
}
