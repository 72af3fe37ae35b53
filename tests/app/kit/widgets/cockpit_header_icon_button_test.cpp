// The header icon button on pixels: the tile's fill and the symbol's colour in each state.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "kit/widgets/cockpit_header_icon_button.h"
#include "kit/widgets/symbols.h"
#include "kit/theme.h"

namespace {

QImage rendered(CockpitHeaderIconButton& button) {
  QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Whether some pixel of the symbol area is (nearly) `color` over the tile.
bool symbolDrawnIn(const QImage& image, const QColor& color) {
  for (int y = 5; y < 17; ++y)
    for (int x = 5; x < 17; ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - color.red()) < 12 && std::abs(pixel.green() - color.green()) < 12 &&
          std::abs(pixel.blue() - color.blue()) < 12 && pixel.alpha() > 200)
        return true;
    }
  return false;
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 4 && std::abs(a.green() - b.green()) < 4 && std::abs(a.blue() - b.blue()) < 4 &&
         std::abs(a.alpha() - b.alpha()) < 4;
}

QColor premultipliedOverClear(const QColor& color) {
  QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
  one.fill(Qt::transparent);
  QPainter painter(&one);
  painter.fillRect(QRect(0, 0, 1, 1), color);
  painter.end();
  return one.pixelColor(0, 0);
}

}  // namespace

TEST(CockpitHeaderIconButtonTest, ActiveToggleIsWhiteOnAccentAndEveryOtherStateSecondaryOnRowFill) {
  CockpitHeaderIconButton bell(QStringLiteral("bell"), QStringLiteral("bell.fill"), true);
  const QImage rest = rendered(bell);
  EXPECT_TRUE(near(rest.pixelColor(2, 11), premultipliedOverClear(Theme::Colors::rowFill())));
  EXPECT_TRUE(symbolDrawnIn(rest, Theme::Colors::textSecondary()));
  EXPECT_EQ(bell.shownSymbol(), QStringLiteral("bell"));

  bell.setActive(true);
  const QImage lit = rendered(bell);
  EXPECT_TRUE(near(lit.pixelColor(2, 11), Theme::Colors::accent()));
  EXPECT_TRUE(symbolDrawnIn(lit, Qt::white));
  EXPECT_EQ(bell.shownSymbol(), QStringLiteral("bell.fill"));

  CockpitHeaderIconButton plain(QStringLiteral("qrcode"), QStringLiteral("key.fill"), false);
  plain.setActive(true);
  const QImage active = rendered(plain);
  EXPECT_EQ(plain.shownSymbol(), QStringLiteral("key.fill")) << "its active symbol";
  EXPECT_TRUE(near(active.pixelColor(2, 11), premultipliedOverClear(Theme::Colors::rowFill()))) << "no highlight";
  EXPECT_TRUE(symbolDrawnIn(active, Theme::Colors::textSecondary()));
}

TEST(CockpitHeaderIconButtonTest, EverySymbolOfTheCockpitWindowIsKnown) {
  for (const char* name :
       {"steeringwheel", "clock.arrow.circlepath", "chart.bar.doc.horizontal", "megaphone", "bell", "bell.fill",
        "key.fill", "qrcode", "sidebar.left", "plus", "figure.child.circle.fill", "square.stack.3d.up", "terminal",
        "sparkle", "rectangle", "rectangle.split.2x1", "square.grid.2x2", "square.grid.3x3", "keyboard", "tray",
        "arrow.triangle.branch", "folder", "chevron.up", "chevron.down", "hand.raised.slash", "moon.zzz"})
    EXPECT_TRUE(Symbols::known(QString::fromLatin1(name))) << name;
}
