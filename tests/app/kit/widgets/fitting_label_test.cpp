// The label that shrinks before it cuts, and the face of equal-width digits.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "kit/display_fonts.h"
#include "kit/widgets/fitting_label.h"

TEST(FittingLabel, OneLineInItsOwnOrder) {
  const struct {
    QString text;
    QString line;
  } cases[] = {
      {"plain", "plain"},
      {"two\nlines\r\n", "two lines  "},
      {QString("a") + QChar(0x202E) + "b" + QChar(0x2066) + "c" + QChar(0x2069), "abc"},
      {QString("tab\tand") + QChar(0x2028) + "sep", "tab and sep"},
      {QString::fromUtf8("café 🙂"), QString::fromUtf8("café 🙂")},
  };
  for (const auto& c : cases) EXPECT_EQ(FittingLabel::oneLine(c.text), c.line) << c.text.toStdString();
}

TEST(FittingLabel, ShrinksInHalfPointStepsDownToItsScaleThenCuts) {
  FittingLabel label(DisplayFonts::system(20, QFont::DemiBold), 0.6);
  label.setText(QStringLiteral("$12,345.67"));
  const qreal natural = QFontMetricsF(label.font()).horizontalAdvance(label.text());
  EXPECT_EQ(label.fittedSize(natural + 1), 20);
  EXPECT_EQ(label.shownText(natural + 1), label.text());
  // Three quarters of the room: the largest half-point size at which it fits.
  const qreal size = label.fittedSize(natural * 0.75);
  EXPECT_LE(natural * size / 20, natural * 0.75);
  EXPECT_GT(natural * (size + 0.5) / 20, natural * 0.75);
  EXPECT_DOUBLE_EQ(size * 2, std::round(size * 2));
  EXPECT_EQ(label.shownText(natural * 0.75), label.text());
  // Too little room even at 60 %: the smallest size, cut with an ellipsis.
  EXPECT_EQ(label.fittedSize(natural * 0.3), 12);
  EXPECT_TRUE(label.shownText(natural * 0.3).endsWith(QChar(0x2026)));
  // A long text never widens a layout.
  label.setText(QString(5000, QLatin1Char('w')));
  EXPECT_LE(label.sizeHint().width(), 200);
  EXPECT_EQ(label.minimumSizeHint().width(), 0);
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(TabularDigits, EqualDigitAdvancesOrTheMonospacedFace) {
  for (QFont font : {DisplayFonts::system(12, QFont::DemiBold), QFont(QStringLiteral("DejaVu Serif"))}) {
    font.setPixelSize(14);
    const QFont digits = DisplayFonts::tabularDigits(font);
    const QFontMetricsF metrics(digits);
    for (char d = '1'; d <= '9'; ++d)
      EXPECT_NEAR(metrics.horizontalAdvance(QLatin1Char(d)), metrics.horizontalAdvance(QLatin1Char('0')), 0.01)
          << font.family().toStdString();
    EXPECT_EQ(digits.weight(), font.weight());
    EXPECT_EQ(digits.pixelSize(), 14);
  }
}
