#include "kit/widgets/glass_surface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/superficie_de_clique.h"
#include "kit/theme.h"

namespace {

QColor pixelOf(const GlassSurface& surface) {
  QImage image(60, 60, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  surface.paintBackground(painter, QRectF(0, 0, 60, 60));
  painter.end();
  return image.pixelColor(30, 30);
}

TEST(GlassSurfaceTest, LookChoice) {
  struct Case {
    double floor;
    bool reduce;
    GlassSurface::Look look;
  };
  for (const Case& c : {Case{1, false, GlassSurface::Look::solid}, Case{1, true, GlassSurface::Look::solid},
                        Case{2, false, GlassSurface::Look::solid}, Case{0, true, GlassSurface::Look::solid},
                        Case{0.5, false, GlassSurface::Look::material}}) {
    GlassSurface s;
    s.contrastFloor = c.floor;
    s.reduceTransparency = c.reduce;
    EXPECT_EQ(s.look(), c.look) << c.floor << " " << c.reduce;
  }
}

TEST(GlassSurfaceTest, SolidFillsElevatedWithTintAtFourteenPercent) {
  GlassSurface plain{14, std::nullopt, false, 1};
  EXPECT_EQ(pixelOf(plain), Theme::Colors::elevated());
  GlassSurface tinted{12, Theme::Colors::deny, false, 1};
  const QColor elevated = Theme::Colors::elevated();
  const QColor deny = Theme::Colors::deny();
  const QColor got = pixelOf(tinted);
  EXPECT_NEAR(got.red(), elevated.red() * 0.86 + deny.red() * 0.14, 1.5);
  EXPECT_NEAR(got.green(), elevated.green() * 0.86 + deny.green() * 0.14, 1.5);
  EXPECT_NEAR(got.blue(), elevated.blue() * 0.86 + deny.blue() * 0.14, 1.5);
  // The material path ignores the tint and is translucent.
  GlassSurface material{12, Theme::Colors::deny, false, 0.3};
  const QColor m = pixelOf(material);
  EXPECT_LT(m.alpha(), 255);
  EXPECT_NEAR(m.red(), Theme::Colors::surface().red(), 2);
}

TEST(SuperficieDeCliqueTest, PaddingClicksHoverAndCursor) {
  QWidget window;
  auto* label = new QLabel("Close");
  auto* surface = new SuperficieDeClique(label, 6, Theme::Colors::rowFill, &window);
  int clicks = 0;
  surface->onClick = [&] { ++clicks; };
  window.resize(200, 80);
  window.show();
  surface->adjustSize();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(surface->width(), label->sizeHint().width() + 8);
  EXPECT_EQ(surface->height(), label->sizeHint().height() + 6);
  // A click in the padding, outside the label, still reaches the button; the rounded shape is the
  // hit area, so its very corner does not.
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(1, surface->height() / 2));
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(0, 1));  // (0, 0) would mean the centre
  EXPECT_EQ(clicks, 1);
  // A button to the keyboard: Space clicks it.
  surface->setFocus();
  QTest::keyClick(surface, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);

  QEvent enter(QEvent::Enter);
  QEnterEvent enterEvent(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(surface, &enterEvent);
  EXPECT_TRUE(surface->hover());
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(surface, &leave);
  EXPECT_FALSE(surface->hover());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(NavigatorPointerModifierTest, NeverLeavesAPushedCursorBehind) {
  auto* widget = new QWidget;
  NavigatorPointerModifier* modifier = navigatorPointer(widget);
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  for (int i = 0; i < 3; ++i) {
    QApplication::sendEvent(widget, &enter);
    QApplication::sendEvent(widget, &enter);  // pushed once
    EXPECT_TRUE(modifier->stacked());
    QApplication::sendEvent(widget, &leave);
    QApplication::sendEvent(widget, &leave);  // never pops what it did not push
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  // A cursor pushed by someone else is left alone.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::sendEvent(widget, &leave);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Removed while hovered: the cursor it pushed is popped.
  QApplication::sendEvent(widget, &enter);
  delete widget;
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

#include <QFileInfo>
#include <QFontInfo>

#include "kit/display_fonts.h"
#include "support/test_env.h"

namespace {

TEST(DisplayFontsTest, SerifFacesEmbeddedOrDejaVuStandsIn) {
  const bool installed =
      QFileInfo::exists(testenv::source("fonts/source-serif/node_modules/source-serif/OTF/SourceSerif4-Bold.otf"));
  EXPECT_EQ(DisplayFonts::serifEmbedded(), installed);
  const QFontInfo semibold(DisplayFonts::serifSemibold(16));
  const QFontInfo bold(DisplayFonts::serifBold(17));
  EXPECT_TRUE(installed ? semibold.family().startsWith("Source Serif 4") : semibold.family() == "DejaVu Serif")
      << semibold.family().toStdString();
  EXPECT_TRUE(installed ? bold.family().startsWith("Source Serif 4") : bold.family() == "DejaVu Serif")
      << bold.family().toStdString();
  EXPECT_GE(bold.weight(), QFont::Bold);
  EXPECT_GE(semibold.weight(), QFont::DemiBold);
  EXPECT_EQ(QFontInfo(DisplayFonts::serifSemibold(16)).pixelSize(), 16);
  EXPECT_TRUE(QFontInfo(DisplayFonts::monospaced(12)).fixedPitch());
}

}  // namespace
