// A line that shrinks before it is cut: the size it paints at in half-point steps, and the text
// elided only at its smallest size.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>

#include "kit/display_fonts.h"
#include "kit/widgets/fitting_label.h"

namespace {

TEST(FittingLabel, ShrinksInHalfPointStepsThenCuts) {
  struct Case {
    qreal natural, width, expected;
  };
  // At 26 pt down to 60 % (15.6 pt).
  const Case cases[] = {{100, 120, 26}, {100, 100, 26}, {100, 99, 25.5}, {100, 77, 20}, {100, 60, 15.6}, {100, 10, 15.6}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FittingLabel::fit(c.natural, 26, c.width, 0.6), c.expected) << c.width;

  const QFont font = DisplayFonts::system(20);
  const QString text = QStringLiteral("$1234567890 and more");
  FittingLabel label(text, font, Theme::Colors::textPrimary, 0.75);
  const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
  EXPECT_EQ(label.shownText(natural + 1), text);
  EXPECT_LT(label.fittedSize(natural * 0.8), 20);
  EXPECT_EQ(label.shownText(natural * 0.8), text) << "shrunk, not cut";
  const QString cut = label.shownText(natural * 0.5);
  EXPECT_NE(cut, text);
  EXPECT_TRUE(cut.endsWith(QChar(0x2026)));

  FittingLabel outside(QStringLiteral("line\n\u202Eone"), font, Theme::Colors::textPrimary, 0.6);
  EXPECT_EQ(outside.text(), "line one") << "outside text shows as one plain line";
}

TEST(FittingLabel, AStruckTextHasALighterLineThroughIt) {
  // Underscores paint nothing at the strike's height: what is seen there is the line alone.
  const QFont font = DisplayFonts::system(24);
  FittingLabel label(QStringLiteral("________"), font, Theme::Colors::textPrimary, 0.6);
  label.resize(label.sizeHint());
  const auto painted = [&label] {
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  };
  const auto strongestAlongRow = [](const QImage& image, int y) {
    int strongest = 0;
    for (int x = 0; x < image.width(); ++x) strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
    return strongest;
  };
  const QFontMetricsF metrics(font);
  const QRect box = label.rect();
  const int baseline = int((box.height() - metrics.height()) / 2 + metrics.ascent());
  const int y = baseline - int(std::lround(metrics.strikeOutPos()));
  EXPECT_EQ(strongestAlongRow(painted(), y), 0) << "no line without a strike";
  label.setStrikeOpacity(0.7);
  const QImage struck = painted();
  int seen = 0;
  for (int row = y - 1; row <= y + 1; ++row) seen = std::max(seen, strongestAlongRow(struck, row));
  EXPECT_GT(seen, 0);
  EXPECT_NEAR(seen, 0.7 * 255, 26) << "the line at 70 % of the text's opacity";
}

TEST(FittingLabel, TabularDigitsKeepAFaceWhoseDigitsAlreadyLineUp) {
  QFont dejavu(QStringLiteral("DejaVu Sans"));
  dejavu.setPixelSize(14);
  const QFont tabular = DisplayFonts::tabularDigits(dejavu);
  const QFontMetricsF metrics(tabular);
  for (char digit = '1'; digit <= '9'; ++digit)
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), metrics.horizontalAdvance(QLatin1Char('0')));
  EXPECT_EQ(tabular.pixelSize(), 14);
}

}  // namespace
