// The wake glow's schedule and envelope on a fake clock and fake deadlines.
#include <gtest/gtest.h>

#include "voice/view/wake_glow_controller.h"
#include "voice/view/wake_glow_painter.h"
#include "voice/view/wake_glow_view.h"
#include "support/fake_clock.h"

namespace {

class WakeGlowTest : public ::testing::Test {
 protected:
  WakeGlowTest()
      : glow(std::make_unique<testclock::ClockView>(clock), [this] { return clock.makeTimer(); }) {}
  double envelope() const {
    return WakeGlowPainter::envelope(glow.model(), clock.now(), WakeGlowPainter::Durations{});
  }
  bool spinning() const { return glow.panel()->currentFrame().spinning; }

  testclock::FakeClock clock;
  WakeGlowController glow;
};

TEST_F(WakeGlowTest, AShowFadesInHidesAtItsTimeAndLeavesTheScreenAfterTheOutro) {
  glow.show(6);
  ASSERT_TRUE(glow.isVisible());
  EXPECT_TRUE(glow.panel()->isAnimating());
  EXPECT_DOUBLE_EQ(envelope(), 0);
  clock.advanceSeconds(0.55);
  EXPECT_DOUBLE_EQ(envelope(), 1);
  clock.advanceSeconds(5.44);
  EXPECT_FALSE(glow.model().stopTime());
  clock.advanceSeconds(0.02);
  ASSERT_TRUE(glow.model().stopTime());
  EXPECT_TRUE(glow.isVisible());
  clock.advanceSeconds(0.6);
  EXPECT_TRUE(glow.isVisible());
  EXPECT_NEAR(envelope(), 0, 1e-3);
  clock.advanceSeconds(0.02);
  EXPECT_FALSE(glow.isVisible());
  EXPECT_FALSE(glow.panel()->isVisible());
  EXPECT_FALSE(glow.panel()->isAnimating());
}

TEST_F(WakeGlowTest, ASecondShowKeepsTheEnvelopeAndPushesTheHide) {
  glow.show(6);
  const auto start = glow.model().startTime();
  clock.advanceSeconds(2);
  glow.show(6);
  EXPECT_EQ(glow.model().startTime(), start);
  EXPECT_DOUBLE_EQ(envelope(), 1);
  clock.advanceSeconds(5.9);
  EXPECT_FALSE(glow.model().stopTime());
  clock.advanceSeconds(0.2);
  EXPECT_TRUE(glow.model().stopTime());
}

TEST_F(WakeGlowTest, AShowDuringTheFadeOutKeepsThePanelAndFadesInFromTheStart) {
  glow.show(6);
  clock.advanceSeconds(1);
  glow.hide();
  clock.advanceSeconds(0.3);
  glow.show(6);
  EXPECT_DOUBLE_EQ(envelope(), 0);
  clock.advanceSeconds(1);
  EXPECT_TRUE(glow.isVisible());
  EXPECT_DOUBLE_EQ(envelope(), 1);
}

TEST_F(WakeGlowTest, AConfirmationSpinsThenHidesReplacingTheWakeWordsHide) {
  glow.show(6);
  clock.advanceSeconds(1);
  const auto start = glow.model().startTime();
  glow.confirmSend();
  EXPECT_EQ(glow.model().startTime(), start);
  EXPECT_TRUE(spinning());
  clock.advanceSeconds(1.29);
  EXPECT_TRUE(spinning());
  EXPECT_FALSE(glow.model().stopTime());
  clock.advanceSeconds(0.02);
  EXPECT_TRUE(glow.model().stopTime());
  EXPECT_FALSE(spinning());
}

TEST_F(WakeGlowTest, AConfirmationWhileHiddenFadesInAndAShowStopsTheSpin) {
  glow.confirmSend();
  EXPECT_TRUE(glow.isVisible());
  EXPECT_DOUBLE_EQ(envelope(), 0);
  EXPECT_TRUE(spinning());
  clock.advanceSeconds(0.5);
  glow.show(600);
  EXPECT_FALSE(spinning());
  clock.advanceSeconds(599);
  EXPECT_FALSE(glow.model().stopTime());
  clock.advanceSeconds(1.1);
  EXPECT_TRUE(glow.model().stopTime());
}

TEST_F(WakeGlowTest, HidingAHiddenGlowOnlyCancelsItsHide) {
  glow.hide();
  EXPECT_FALSE(glow.panel());
  glow.show(6);
  clock.advanceSeconds(7);
  EXPECT_FALSE(glow.isVisible());
  glow.hide();
  EXPECT_FALSE(glow.isVisible());
}

TEST(WakeGlowPainter, RingsFollowTheTableAndTheBandHoldsThem) {
  WakeGlowPainter::Frame listening{1, false, 1, 0};
  const auto outer = WakeGlowPainter::outerRing(listening);
  const auto inner = WakeGlowPainter::innerRing(listening);
  EXPECT_DOUBLE_EQ(outer.lineWidth, 22);
  EXPECT_DOUBLE_EQ(outer.opacity, 0.82);
  EXPECT_DOUBLE_EQ(inner.inset, 48);
  EXPECT_DOUBLE_EQ(inner.opacity, 0.65 * 0.6);
  WakeGlowPainter::Frame spinning{0.5, true, 0, 0};
  EXPECT_DOUBLE_EQ(WakeGlowPainter::outerRing(spinning).lineWidth, 15);
  EXPECT_DOUBLE_EQ(WakeGlowPainter::innerRing(spinning).inset, 10);
  // The deepest reach of a ring and its blur stays inside the painted band.
  EXPECT_LE(inner.inset + inner.lineWidth + inner.blurRadius, WakeGlowPainter::kBandThickness);
  const QRegion band = WakeGlowPainter::band(QSize(1920, 1080));
  EXPECT_TRUE(band.contains(QPoint(5, 540)));
  EXPECT_FALSE(band.contains(QPoint(960, 540)));
  EXPECT_TRUE(WakeGlowPainter::opaqueMask(QSize(1920, 1080), listening).contains(QPoint(21, 540)));
  EXPECT_FALSE(WakeGlowPainter::opaqueMask(QSize(1920, 1080), listening).contains(QPoint(22, 540)));
}

}  // namespace
