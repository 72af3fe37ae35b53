#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "interaction/view/radial_menu_controller.h"
#include "interaction/view/radial_menu_view.h"
#include "usage/usage_store.h"

namespace {

using Kind = RadialMenuItem::Kind;

// A controller over eight items whose `run` items count their calls, stepped tick by tick on a
// clock the test owns. Item 4 is a submenu of three (a run, a close, a back).
class RadialMenuControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    usage.setClaudeEnabledFlag(false);  // no footer unless a test switches the vendor on
    usage.setCursorEnabled(false);
    menu = std::make_unique<RadialMenuController>(&usage);
    for (int i = 0; i < 8; ++i) {
      if (i == 4) {
        menu->root.push_back(RadialMenuItem::submenu(
            QStringLiteral("Sub"), std::nullopt,
            {RadialMenuItem::run(QStringLiteral("Inner"), std::nullopt, [this] { ++innerRuns; }),
             RadialMenuItem::plain(QStringLiteral("Close"), std::nullopt, Kind::close),
             RadialMenuItem::plain(QStringLiteral("Back"), std::nullopt, Kind::back)}));
        continue;
      }
      menu->root.push_back(RadialMenuItem::run(QString::number(i), std::nullopt, [this, i] { runs[i]++; }));
    }
  }

  // One tick `dt` after the last, the steering hold seen, the fingertip at `tip`.
  bool step(std::optional<QPointF> tip, bool confirm = false, bool open = false, bool held = true,
            bool close = false, double dt = 0.033) {
    now += dt;
    return menu->update(open, held, confirm, tip, QPointF(0.5, 0.5), close, now);
  }
  // Opens with the fingertip at the centre and lets the settle time pass.
  void openMenu() {
    step(centre, false, true);
    ASSERT_TRUE(menu->isOpen());
    for (int i = 0; i < 6; ++i) step(centre);
  }
  // Points from the centre `distance` along `degrees` clockwise from straight up (as seen on
  // screen: hand x decreases to the user's right).
  static QPointF toward(double degrees, double distance) {
    const double a = degrees * M_PI / 180;
    return centre + QPointF(-std::sin(a) * distance, std::cos(a) * distance);
  }
  // Holds a direction long enough to commit the hover.
  std::optional<int> hoverAt(double degrees, double distance = 0.1) {
    for (int i = 0; i < 4; ++i) step(toward(degrees, distance));
    return menu->model().hoveredIndex();
  }

  static inline const QPointF centre{0.5, 0.5};
  UsageStore usage{UsageStore::Seams::inert()};
  std::unique_ptr<RadialMenuController> menu;
  double now = 100;
  std::map<int, int> runs;
  int innerRuns = 0;
};

}  // namespace

TEST_F(RadialMenuControllerTest, DirectionsPickWedgesClockwiseFromUp) {
  openMenu();
  struct Case {
    double degrees, distance;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {0, 0.04, std::nullopt},  // inside the dead zone
      {0, 0.05, 0},            // straight up
      {90, 0.05, 2},           // the user's right: item n/4
      {22.5, 0.1, 1},          // a boundary belongs to the next wedge clockwise
      {350, 0.1, 0},           // just short of a full turn
      {180, 0.1, 4},
      {270, 0.1, 6},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) step(centre);  // back to nothing first
    EXPECT_EQ(hoverAt(c.degrees, c.distance), c.expected) << c.degrees << "° at " << c.distance;
  }
}

TEST_F(RadialMenuControllerTest, HoverCommitsAfterItsDelayOnly) {
  openMenu();
  ASSERT_EQ(hoverAt(0), 0);
  // Into wedge 2 and out again within 0.07 s: the old highlight stays.
  step(toward(90, 0.1), false, false, true, false, 0.03);
  step(toward(0, 0.1), false, false, true, false, 0.03);
  EXPECT_EQ(menu->model().hoveredIndex(), 0);
  step(toward(90, 0.1), false, false, true, false, 0.03);
  step(toward(90, 0.1), false, false, true, false, 0.03);
  step(toward(90, 0.1), false, false, true, false, 0.03);
  EXPECT_EQ(menu->model().hoveredIndex(), 0) << "0.06 s is not yet 0.07 s";
  step(toward(90, 0.1), false, false, true, false, 0.02);
  EXPECT_EQ(menu->model().hoveredIndex(), 2);
}

TEST_F(RadialMenuControllerTest, DwellRunsOnceAfterOnePointFiveSecondsAndLocks) {
  openMenu();
  ASSERT_EQ(hoverAt(90), 2);
  // Confirming on 2 while drifting into 3: 2 stays the target.
  double progressAt1s = 0;
  for (int i = 0; i < 44 && menu->isOpen(); ++i) {
    step(toward(135, 0.1), true, false, true, false, 0.035);
    if (i == 28) progressAt1s = menu->model().dwellProgress();
    if (menu->isOpen()) {
      EXPECT_EQ(menu->model().hoveredIndex(), 2);
    }
  }
  EXPECT_NEAR(progressAt1s, 28 * 0.035 / 1.5, 0.03);
  EXPECT_FALSE(menu->isOpen());
  EXPECT_EQ(runs[2], 1);
  EXPECT_EQ(runs[3], 0);
  // The pose that chose cannot reopen at once; after 0.35 s without the hold and the cooldown it can.
  step(centre, true, true, true);
  EXPECT_FALSE(menu->isOpen());
  for (int i = 0; i < 12; ++i) step(std::nullopt, false, false, false, false, 0.05);
  step(centre, false, true, true);
  EXPECT_TRUE(menu->isOpen());
  EXPECT_EQ(runs[2], 1);
}

TEST_F(RadialMenuControllerTest, ReleasingTheConfirmPoseEarlyActivatesNothing) {
  openMenu();
  ASSERT_EQ(hoverAt(90), 2);
  for (int i = 0; i < 40; ++i) step(toward(90, 0.1), true, false, true, false, 0.035);  // 1.4 s
  EXPECT_GT(menu->model().dwellProgress(), 0.85);
  step(toward(90, 0.1));
  EXPECT_EQ(menu->model().dwellProgress(), 0);
  EXPECT_TRUE(menu->isOpen());
  EXPECT_EQ(runs[2], 0);
}

TEST_F(RadialMenuControllerTest, CooldownAutoCloseAndCloseRequest) {
  openMenu();
  EXPECT_TRUE(step(centre, false, false, true, true)) << "an open menu uses the close request";
  EXPECT_FALSE(menu->isOpen());
  EXPECT_FALSE(step(centre, false, false, true, true)) << "a closed one does not";
  step(centre, false, true, true, false, 0.3);
  EXPECT_FALSE(menu->isOpen()) << "within 0.6 s of closing";
  step(centre, false, true, true, false, 0.31);
  EXPECT_TRUE(menu->isOpen());
  // The hold gone for 5 s: open, nothing highlighted; past 6 s: closed.
  for (int i = 0; i < 50; ++i) step(std::nullopt, false, false, false, false, 0.1);
  EXPECT_TRUE(menu->isOpen());
  EXPECT_FALSE(menu->model().hoveredIndex());
  EXPECT_FALSE(menu->model().gesturePoint());
  for (int i = 0; i < 11; ++i) step(std::nullopt, false, false, false, false, 0.1);
  EXPECT_FALSE(menu->isOpen());
}

TEST_F(RadialMenuControllerTest, SubmenuRecentresAndBackReturnsOrCloses) {
  openMenu();
  ASSERT_EQ(hoverAt(180), 4);
  for (int i = 0; i < 60 && menu->model().title().isEmpty(); ++i) step(toward(180, 0.1), true);
  ASSERT_EQ(menu->model().title(), QStringLiteral("Sub"));
  ASSERT_EQ(menu->model().items().size(), 3u);
  // The next tick's fingertip is the new centre: the hand still down-screen highlights nothing.
  for (int i = 0; i < 8; ++i) step(toward(180, 0.1));
  EXPECT_FALSE(menu->model().hoveredIndex());
  // Back (item 2 of 3, at 240°) from there.
  const QPointF newCentre = toward(180, 0.1);
  const double a = 240 * M_PI / 180;
  const QPointF towardBack = newCentre + QPointF(-std::sin(a) * 0.1, std::cos(a) * 0.1);
  for (int i = 0; i < 4; ++i) step(towardBack);
  ASSERT_EQ(menu->model().hoveredIndex(), 2);
  for (int i = 0; i < 60 && !menu->model().title().isEmpty(); ++i) step(towardBack, true);
  EXPECT_TRUE(menu->model().title().isEmpty());
  EXPECT_EQ(menu->model().items().size(), 8u);
  EXPECT_TRUE(menu->isOpen());
}

TEST_F(RadialMenuControllerTest, BackAtTheRootClosesWithoutLocking) {
  menu->root = {RadialMenuItem::plain(QStringLiteral("Back"), std::nullopt, Kind::back)};
  openMenu();
  ASSERT_EQ(hoverAt(0), 0);
  for (int i = 0; i < 60 && menu->isOpen(); ++i) step(toward(0, 0.1), true);
  EXPECT_FALSE(menu->isOpen());
  step(centre, false, true, true, false, 0.61);
  EXPECT_TRUE(menu->isOpen()) << "back does not lock";
}

TEST_F(RadialMenuControllerTest, GesturePointIsClampedAndSettleIgnoresTheHand) {
  step(centre, false, true);
  step(toward(90, 0.3));
  EXPECT_FALSE(menu->model().gesturePoint()) << "within the first 0.15 s";
  for (int i = 0; i < 30; ++i) step(toward(90, 0.9));
  const QPointF point = *menu->model().gesturePoint();
  EXPECT_NEAR(std::hypot(point.x() - 235, point.y() - 235), 213, 0.01);
  EXPECT_GT(point.x(), 235);
}

TEST_F(RadialMenuControllerTest, RingCentreFollowsTheHandWithinTheScreenInset) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  const QRect frame = screen->geometry();
  EXPECT_EQ(RadialMenuController::screenPoint(QPointF(0.5, 0.5)), QRectF(frame).center());
  EXPECT_EQ(RadialMenuController::screenPoint(QPointF(0.0, 1.0)), QPointF(frame.right() + 1 - 200, frame.top() + 200));
  EXPECT_EQ(RadialMenuController::screenPoint(std::nullopt), QRectF(frame).center());
  EXPECT_EQ(menu->panelFrame(QPointF(720, 450)), QRect(485, 215, 470, 470));
  usage.setClaudeEnabledFlag(true);
  EXPECT_EQ(menu->panelFrame(QPointF(720, 450)), QRect(485, 215, 470, 630));
  step(centre, false, true);
  ASSERT_TRUE(menu->panel());
  EXPECT_EQ(menu->panel()->size(), QSize(470, 630));
}
