#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "actuation/accessibility_permission.h"
#include "actuation/actuation.h"
#include "screen/view/pointer_controller.h"
#include "screen/view/pointer_overlay_view.h"
#include "support/fake_actuation_layer.h"
#include "kit/app_screen.h"
#include "kit/localization_manager.h"
#include "support/toast_watch.h"

namespace {

// Cursor mode over a recording layer, fed hand samples 0.05 s apart on a clock the test owns.
class PointerControllerTest : public ::testing::Test {
 protected:
  enum class GestureSample { none, ok, circleO };

  void SetUp() override {
    QSettings().clear();
    ASSERT_TRUE(toasts.drain());
    Actuation::setLayer(&layer);
    pointer.clock = [this] { return now; };
    screen = QGuiApplication::primaryScreen()->geometry();
  }
  void TearDown() override { Actuation::setLayer(nullptr); }

  void sample(std::optional<QPointF> hand, GestureSample pose, double dt = 0.05) {
    now += dt;
    pointer.update(hand, pose == GestureSample::ok, pose == GestureSample::circleO, false);
  }
  // Holds the click pose for `seconds`, then nothing for `gap` seconds.
  void holdCircle(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) sample(std::nullopt, GestureSample::circleO);
  }
  void rest(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) sample(std::nullopt, GestureSample::none);
  }
  void settle() {
    for (int i = 0; i < 200; ++i) pointer.smoothStep();
  }

  ToastWatch toasts;
  FakeActuationLayer layer;
  PointerController pointer;
  QRect screen;
  double now = 50;
};

}  // namespace

TEST_F(PointerControllerTest, OkFramesMoveThePointerOppositeAndClamped) {
  pointer.startCursor();
  ASSERT_EQ(pointer.mode(), PointerMode::cursor);
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Cursor By Gesture Hint"))));
  const QPointF centre(screen.width() / 2.0, screen.height() / 2.0);
  sample(QPointF(0.5, 0.5), GestureSample::ok);
  EXPECT_EQ(pointer.target(), centre) << "the first OK frame moves nothing";
  sample(QPointF(0.55, 0.45), GestureSample::ok);
  const QPointF moved = centre + QPointF(-0.05 * 1.5 * screen.width(), 0.05 * 1.5 * screen.height());
  EXPECT_NEAR(pointer.target().x(), moved.x(), 1e-6);
  EXPECT_NEAR(pointer.target().y(), moved.y(), 1e-6);
  settle();
  ASSERT_FALSE(layer.warps.isEmpty());
  EXPECT_EQ(layer.warps.last(), Actuation::rootPixel(QPointF(screen.topLeft()) + moved));
  // Lifting the pose and showing it elsewhere does not jump; a huge move stops at the edge.
  sample(QPointF(0.9, 0.9), GestureSample::none);
  sample(QPointF(0.9, 0.9), GestureSample::ok);
  EXPECT_NEAR(pointer.target().x(), moved.x(), 1e-6);
  sample(QPointF(-3, -3), GestureSample::ok);
  EXPECT_EQ(pointer.target(), QPointF(screen.width(), screen.height()));
}

TEST_F(PointerControllerTest, DwellClicksOnceAndNeedsTheGraceGap) {
  pointer.startCursor();
  holdCircle(2.0);  // held from the start: blocked
  EXPECT_TRUE(layer.clicks.isEmpty());
  rest(0.1);
  holdCircle(1.0);  // a 0.1 s gap is not enough to arm
  EXPECT_TRUE(layer.clicks.isEmpty());
  rest(0.2);
  holdCircle(0.6);  // the first sample starts the charge: 0.55 s of it
  EXPECT_TRUE(layer.clicks.isEmpty());
  EXPECT_NEAR(pointer.model().clickProgress(), 0.55 / 0.7, 1e-6);
  EXPECT_TRUE(pointer.model().ringShown());
  holdCircle(0.2);
  ASSERT_EQ(layer.clicks.size(), 1);
  EXPECT_TRUE(pointer.model().clicking());
  rest(0.1);  // keeps the charge: no second click
  holdCircle(1.5);
  EXPECT_EQ(layer.clicks.size(), 1);
  rest(0.2);
  holdCircle(0.65);
  EXPECT_EQ(layer.clicks.size(), 1);
  holdCircle(0.15);
  EXPECT_EQ(layer.clicks.size(), 2);
  EXPECT_EQ(layer.clicks.first(), Actuation::rootPixel(QPointF(screen.topLeft()) + *pointer.model().point()));
}

TEST_F(PointerControllerTest, WaveEndsTheModeAndHidesTheRing) {
  pointer.startCursor();
  ASSERT_TRUE(pointer.panel());
  EXPECT_TRUE(pointer.panel()->isVisible());
  EXPECT_TRUE(pointer.update(std::nullopt, false, false, true));
  EXPECT_EQ(pointer.mode(), PointerMode::off);
  EXPECT_FALSE(pointer.panel()->isVisible());
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Cursor Disabled Toast"))));
  EXPECT_FALSE(pointer.update(QPointF(0.2, 0.2), true, false, false)) << "off: nothing done";
}

TEST_F(PointerControllerTest, WithoutTrustTheModeStartsButClicksOnlyAsk) {
  layer.trusted = false;
  pointer.startCursor();
  EXPECT_EQ(pointer.mode(), PointerMode::cursor);
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Cursor grant accessibility"))));
  EXPECT_TRUE(QSettings().value(AccessibilityPermission::kPromptShownKey).toBool());
  rest(0.2);
  holdCircle(0.8);
  EXPECT_TRUE(layer.clicks.isEmpty());
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Cursor: need Accessibility to click"))));
}

TEST_F(PointerControllerTest, OnTheChosenSecondScreenWarpsAndClicksLandThere) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2) << "the offscreen configuration lists two screens";
  QScreen* right = screens[1];
  QSettings().setValue(AppScreen::kDisplayKey, static_cast<qint64>(AppScreen::displayID(right)));
  ASSERT_EQ(AppScreen::current(), right);
  pointer.startCursor();
  EXPECT_EQ(pointer.panel()->geometry(), right->geometry()) << "the ring is drawn on that screen";
  EXPECT_EQ(pointer.target(), QPointF(right->geometry().width() / 2.0, right->geometry().height() / 2.0))
      << "the model stays display-local";
  sample(QPointF(0.5, 0.5), GestureSample::ok);
  sample(QPointF(0.55, 0.5), GestureSample::ok);
  settle();
  ASSERT_FALSE(layer.warps.isEmpty());
  const QPointF global = QPointF(right->geometry().topLeft()) + pointer.target();
  EXPECT_EQ(layer.warps.last(), Actuation::rootPixel(global));
  EXPECT_GE(layer.warps.last().x(), right->geometry().left());
  rest(0.2);
  holdCircle(0.8);
  ASSERT_EQ(layer.clicks.size(), 1);
  EXPECT_EQ(layer.clicks.first(), Actuation::rootPixel(global));
}
