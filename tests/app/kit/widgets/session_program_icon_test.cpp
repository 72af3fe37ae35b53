// The icon that tells what a card runs: a shell's "terminal" symbol one point smaller than its
// square and centred in it, in the tertiary text colour; the agent's logo scaled to fit the square
// without distortion, centred.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "kit/theme.h"
#include "kit/widgets/session_program_icon.h"
#include "kit/widgets/symbols.h"

namespace {

QImage canvas(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage drawnIcon(int side, bool shell) {
  QImage image = canvas(side);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  SessionProgramIcon::paint(painter, QRectF(0, 0, side, side), shell);
  return image;
}

QImage drawnSymbol(int side, const QRectF& box) {
  QImage image = canvas(side);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  Symbols::paint(painter, QStringLiteral("terminal"), box, Theme::Colors::textTertiary());
  return image;
}

TEST(SessionProgramIconTest, AShellOfSixteenPointsIsAFifteenPointTerminalSymbolInASixteenPointSquare) {
  const SessionProgramIcon icon(true, 16);
  EXPECT_EQ(icon.size(), QSize(16, 16));
  const QImage shell = drawnIcon(16, true);
  EXPECT_EQ(shell, drawnSymbol(16, QRectF(0.5, 0.5, 15, 15)));
  EXPECT_NE(shell, drawnSymbol(16, QRectF(0, 0, 16, 16))) << "one point smaller than the square";
  EXPECT_EQ(SessionProgramIcon(false, 13.5).size(), QSize(14, 14)) << "the square holds the whole size";
}

TEST(SessionProgramIconTest, TheAgentLogoFitsTheSquareWithoutDistortion) {
  struct Case {
    QSizeF image;
    QRectF fitted;
  };
  for (const Case& c : {Case{{128, 128}, {0, 0, 16, 16}}, Case{{200, 100}, {0, 4, 16, 8}},
                        Case{{100, 200}, {4, 0, 8, 16}}, Case{{8, 4}, {0, 4, 16, 8}}, Case{{0, 10}, {0, 0, 16, 16}}}) {
    const QRectF fitted = SessionProgramIcon::fitted(c.image, 16);
    EXPECT_EQ(fitted, c.fitted) << c.image.width() << "x" << c.image.height();
    if (c.image.width() > 0) {
      EXPECT_DOUBLE_EQ(fitted.width() / fitted.height(), c.image.width() / c.image.height()) << "its proportions kept";
    }
  }
  const QImage agent = drawnIcon(16, false);
  EXPECT_NE(agent, drawnIcon(16, true));
  EXPECT_NE(agent, canvas(16)) << "the logo is drawn";
}

}  // namespace
