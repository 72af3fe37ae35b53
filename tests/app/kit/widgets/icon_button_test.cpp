// The kit icon button: the header tile on pixels (the fill and the symbol's colour in each state),
// whose presses it keeps, its hover across a hide, and the keyboard (Tab, Space, Return, the ring).
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLineEdit>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/widgets/icon_button.h"
#include "kit/widgets/symbols.h"
#include "kit/theme.h"

namespace {

QImage rendered(IconButton& button) {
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

// The widget under the buttons, counting the presses that reach it.
class Ground : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    event->accept();
  }
};

}  // namespace

TEST(IconButtonTest, KeepsEveryPressInsideItsHitShapeAndClicksOnTheLeftButtonOnly) {
  Ground ground;
  ground.resize(80, 40);
  auto* round = new IconButton(QStringLiteral("xmark"), QString(), &ground);
  round->move(5, 5);
  IconButtonLook groundHits = IconButtonLook::round();
  groundHits.shape = IconButtonLook::Shape::rounded;
  groundHits.radius = 6;
  groundHits.hitsGround = true;
  auto* shaped = new IconButton(QStringLiteral("plus"), QString(), groundHits, &ground);
  shaped->move(40, 5);
  int roundClicks = 0;
  int shapedClicks = 0;
  round->onClick = [&] { ++roundClicks; };
  shaped->onClick = [&] { ++shapedClicks; };
  ground.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ground));

  for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mouseClick(round, other, {}, QPoint(11, 11));
    QTest::mouseClick(shaped, other, {}, QPoint(11, 11));
  }
  EXPECT_EQ(ground.presses, 0) << "presses of other buttons stay on the button";
  EXPECT_EQ(roundClicks + shapedClicks, 0);

  QTest::mouseClick(round, Qt::LeftButton, {}, QPoint(11, 11));
  QTest::mouseClick(shaped, Qt::LeftButton, {}, QPoint(11, 11));
  EXPECT_EQ(roundClicks, 1);
  EXPECT_EQ(shapedClicks, 1);

  // The corner outside a rounded hit shape is the ground's.
  QTest::mouseClick(shaped, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(shapedClicks, 1);
  EXPECT_EQ(ground.presses, 1);
}

TEST(IconButtonTest, AClickMayDeleteTheButton) {
  Ground ground;
  ground.resize(40, 40);
  auto* button = new IconButton(QStringLiteral("xmark"), QString(), &ground);
  bool ran = false;
  button->onClick = [&] {
    ran = true;
    delete button;
  };
  ground.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ground));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(11, 11));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ground.findChildren<IconButton*>().isEmpty());
}

TEST(IconButtonTest, HidingEndsTheHover) {
  QWidget parent;
  auto* button = new IconButton(QStringLiteral("xmark"), QString(), &parent);
  parent.show();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(button, &enter);
  ASSERT_TRUE(button->hovering());
  EXPECT_EQ(button->ground(), QColor(Theme::Colors::rowFill()));
  button->hide();
  EXPECT_FALSE(button->hovering()) << "Qt sends no leave to a widget hidden under the pointer";
  button->show();
  EXPECT_EQ(button->ground(), QColor(Qt::transparent));
}

// A look with a hover ease turns its colours over that time on an ease-out curve: at rest when the
// pointer enters, hovered no sooner than the ease's time later, and back the same way when it
// leaves; the round look switches at once.
TEST(IconButtonTest, AHoverEaseTurnsTheColoursOverItsTimeAndTheRoundLookSwitchesAtOnce) {
  QWidget parent;
  IconButtonLook look = IconButtonLook::round();
  look.hoverEaseMs = 100;
  auto* easing = new IconButton(QStringLiteral("plus"), QString(), look, &parent);
  auto* instant = new IconButton(QStringLiteral("xmark"), QString(), &parent);
  instant->move(30, 0);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  const QColor lit = Theme::Colors::rowFill();
  const QColor hoveredInk = Theme::Colors::textPrimary();
  const QColor restInk = Theme::Colors::textSecondary();
  const auto send = [](IconButton* button, bool in) {
    if (in) {
      QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
      QCoreApplication::sendEvent(button, &enter);
    } else {
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(button, &leave);
    }
  };

  QElapsedTimer since;
  since.start();
  send(easing, true);
  send(instant, true);
  EXPECT_EQ(instant->ground(), lit) << "no ease: at once";
  EXPECT_TRUE(easing->hovering());
  EXPECT_EQ(easing->ground(), QColor(Qt::transparent)) << "it starts at rest";
  EXPECT_EQ(easing->ink(), restInk);
  // On the way, the highlight only grows.
  int lastAlpha = 0;
  bool grew = true;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    grew = grew && easing->ground().alpha() >= lastAlpha;
    lastAlpha = easing->ground().alpha();
    return easing->hoverAmount() >= 1;
  }, 10000));
  EXPECT_GE(since.elapsed(), 90) << "eased over its time";
  EXPECT_TRUE(grew);
  EXPECT_EQ(easing->ground(), lit);
  EXPECT_EQ(easing->ink(), hoveredInk);

  since.restart();
  send(easing, false);
  EXPECT_FALSE(easing->hovering());
  EXPECT_EQ(easing->ground(), lit) << "it leaves from the hovered colours";
  ASSERT_TRUE(QTest::qWaitFor([&] { return easing->hoverAmount() <= 0; }, 10000));
  EXPECT_GE(since.elapsed(), 90);
  EXPECT_EQ(easing->ground(), QColor(Qt::transparent));
  EXPECT_EQ(easing->ink(), restInk);
}

TEST(IconButtonTest, ActiveHeaderToggleIsWhiteOnAccentAndEveryOtherStateSecondaryOnRowFill) {
  IconButton bell(QStringLiteral("bell"), QString(), IconButtonLook::headerTile(true));
  bell.setActiveSymbol(QStringLiteral("bell.fill"));
  const QImage rest = rendered(bell);
  EXPECT_TRUE(near(rest.pixelColor(2, 11), premultipliedOverClear(Theme::Colors::rowFill())));
  EXPECT_TRUE(symbolDrawnIn(rest, Theme::Colors::textSecondary()));
  EXPECT_EQ(bell.shownSymbol(), QStringLiteral("bell"));

  bell.setActive(true);
  const QImage lit = rendered(bell);
  EXPECT_TRUE(near(lit.pixelColor(2, 11), Theme::Colors::accent()));
  EXPECT_TRUE(symbolDrawnIn(lit, Qt::white));
  EXPECT_EQ(bell.shownSymbol(), QStringLiteral("bell.fill"));

  IconButton plain(QStringLiteral("qrcode"), QString(), IconButtonLook::headerTile(false));
  plain.setActiveSymbol(QStringLiteral("key.fill"));
  plain.setActive(true);
  const QImage active = rendered(plain);
  EXPECT_EQ(plain.shownSymbol(), QStringLiteral("key.fill")) << "its active symbol";
  EXPECT_TRUE(near(active.pixelColor(2, 11), premultipliedOverClear(Theme::Colors::rowFill()))) << "no highlight";
  EXPECT_TRUE(symbolDrawnIn(active, Theme::Colors::textSecondary()));
}

TEST(IconButtonTest, EverySymbolOfTheCockpitWindowIsKnown) {
  for (const char* name :
       {"steeringwheel", "clock.arrow.circlepath", "chart.bar.doc.horizontal", "megaphone", "bell", "bell.fill",
        "key.fill", "qrcode", "sidebar.left", "plus", "figure.child.circle.fill", "square.stack.3d.up", "terminal",
        "sparkle", "rectangle", "rectangle.split.2x1", "square.grid.2x2", "square.grid.3x3", "keyboard", "tray",
        "arrow.triangle.branch", "folder", "chevron.up", "chevron.down", "hand.raised.slash", "moon.zzz"})
    EXPECT_TRUE(Symbols::known(QString::fromLatin1(name))) << name;
}

namespace {

// Whether some pixel of the button's outer 2-px band is (nearly) the accent: the ring's line.
bool ringDrawn(const QImage& image) {
  const QColor accent = Theme::Colors::accent();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (std::min({x, y, image.width() - 1 - x, image.height() - 1 - y}) >= 2) continue;
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - accent.red()) < 24 && std::abs(pixel.green() - accent.green()) < 24 &&
          std::abs(pixel.blue() - accent.blue()) < 24 && pixel.alpha() > 150)
        return true;
    }
  return false;
}

}  // namespace

// Tab walks from a field to the buttons and back; a click leaves the focus where it was; Space and
// Return click the focused button; the ring shows only while the keyboard brought the focus, and the
// look is otherwise the one at rest, pixel for pixel.
TEST(IconButtonTest, TabReachesItSpaceAndReturnClickItAndTheRingShowsOnlyWithKeyboardFocus) {
  QWidget window;
  window.resize(200, 40);
  auto* field = new QLineEdit(&window);
  field->setGeometry(0, 0, 80, 22);
  auto* round = new IconButton(QStringLiteral("xmark"), QString(), &window);
  round->move(90, 0);
  auto* tile = new IconButton(QStringLiteral("bell"), QString(), IconButtonLook::headerTile(false), &window);
  tile->move(120, 0);
  int roundClicks = 0;
  int tileClicks = 0;
  round->onClick = [&] { ++roundClicks; };
  tile->onClick = [&] { ++tileClicks; };
  const QImage roundAtRest = rendered(*round);
  const QImage tileAtRest = rendered(*tile);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(field->hasFocus());

  QTest::mouseClick(round, Qt::LeftButton, {}, QPoint(11, 11));
  EXPECT_EQ(roundClicks, 1);
  EXPECT_TRUE(field->hasFocus()) << "a click keeps the focus where the user types";

  QTest::keyClick(field, Qt::Key_Tab);
  ASSERT_TRUE(round->hasFocus());
  EXPECT_TRUE(ringDrawn(rendered(*round)));
  EXPECT_FALSE(ringDrawn(roundAtRest));
  QTest::keyClick(round, Qt::Key_Space);
  EXPECT_EQ(roundClicks, 2);
  QTest::keyClick(round, Qt::Key_Return);
  EXPECT_EQ(roundClicks, 3);
  QTest::keyClick(round, Qt::Key_Right);
  EXPECT_TRUE(round->hasFocus()) << "arrows are the surface's, not a focus move";

  QTest::keyClick(round, Qt::Key_Tab);
  ASSERT_TRUE(tile->hasFocus());
  EXPECT_TRUE(ringDrawn(rendered(*tile)));
  EXPECT_EQ(rendered(*round), roundAtRest) << "the ring leaves with the focus";
  QTest::keyClick(tile, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(tileClicks, 1);
  QTest::keyClick(tile, Qt::Key_Backtab);
  EXPECT_TRUE(round->hasFocus());

  // The focus gone to another window and back keeps its ring; a focus the program gives shows none.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(round->hasFocus());
  EXPECT_TRUE(ringDrawn(rendered(*round)));
  tile->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(tile->hasFocus());
  EXPECT_EQ(rendered(*tile), tileAtRest);

  tile->setEnabled(false);
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_TRUE(round->hasFocus());
  QTest::keyClick(round, Qt::Key_Tab);
  EXPECT_FALSE(tile->hasFocus()) << "a disabled button is passed over";
}
