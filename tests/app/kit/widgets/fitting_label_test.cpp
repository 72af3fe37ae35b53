// A line that shrinks before it is cut: the size it paints at in half-point steps, and the text
// elided only at its smallest size.
#include <gtest/gtest.h>

#include <QFontMetricsF>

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
