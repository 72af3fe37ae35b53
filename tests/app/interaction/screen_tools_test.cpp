// The runtime's side of the screen tools over scripted camera frames: frame select driven by two
// OK hands and closed by a wave or Escape, and the full-screen magnifier opened by a held fist.
#include <QScreen>

#include "screen/view/crop_options_view.h"
#include "screen/view/frame_select_controller.h"
#include "screen/view/loupe_overlay_controller.h"
#include "runtime_fixture.h"
#include "kit/app_screen.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"

namespace runtimetest {
namespace {

class ScreenToolsTest : public RuntimeFixture {
 protected:
  // One frame with these hands; the first of them is the engine's "hand".
  void handsFrame(const QList<FrameHand>& hands, GestureKind raw = GestureKind::ok) {
    engine->publishHands(hands);
    frame(hands.isEmpty() ? std::nullopt : std::optional<QPointF>(hands.first().point), raw);
  }
  QString log() { return QString::fromUtf8(testenv::readFile(DebugLog::logFile())); }
  bool closedWith(const QString& reason) {
    for (const QString& line : log().split(u'\n'))
      if (line.contains(QStringLiteral("frame_select_closed")) && line.contains(reason)) return true;
    return false;
  }
  FrameSelectController& frameSelect() { return rig.frameSelect; }
  GlobalLoupeModel& glass() { return rig.globalLoupe.model(); }

  // The magnifier's captures, answered when the test says so.
  void countCaptures() {
    runtime->loupeCapture = [this](const QSet<quint64>&, CaptureService::ImageHandler done) {
      ++captures;
      pending = std::move(done);
    };
  }
  void holdFist(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) frame(QPointF(0.5, 0.5), GestureKind::fist);
  }
  void answerCapture() {
    QImage still(AppScreen::current()->geometry().size(), QImage::Format_RGB32);
    still.fill(Qt::darkCyan);
    auto done = std::move(pending);
    pending = nullptr;
    ASSERT_TRUE(done);
    done(still);
  }

  int captures = 0;
  CaptureService::ImageHandler pending;
};

TEST_F(ScreenToolsTest, OkHandsFrameThenDroppingThemShowsWhereToSend) {
  ASSERT_TRUE(startCamera(false));
  frameSelect().start(false);
  const FrameHand left{QPointF(0.8, 0.7), GestureKind::ok}, right{QPointF(0.3, 0.4), GestureKind::ok};
  handsFrame({left, right});
  ASSERT_TRUE(frameSelect().model().rect());
  const QSizeF size = AppScreen::current()->geometry().size();
  EXPECT_NEAR(frameSelect().model().rect()->left(), 0.2 * size.width(), 0.5);
  handsFrame({}, GestureKind::none);
  handsFrame({}, GestureKind::none);
  handsFrame({}, GestureKind::none);
  EXPECT_EQ(frameSelect().phase(), FrameSelectPhase::confirmed);
  CropOptionsView* card = frameSelect().optionsView();
  ASSERT_TRUE(card);
  const QList<CropOptionsView::HudOption> rows = card->options();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].label, localized(QStringLiteral("Cockpit")));
  EXPECT_EQ(rows[1].label, localized(QStringLiteral("Claude Chat")));
  // Two OK hands again reshape it; a wave closes it.
  handsFrame({left, right});
  EXPECT_EQ(frameSelect().phase(), FrameSelectPhase::framing);
  engine->publishHands({});
  wave();
  EXPECT_FALSE(frameSelect().isActive());
  EXPECT_TRUE(closedWith(QStringLiteral("wave"))) << log().toStdString();
}

TEST_F(ScreenToolsTest, EscapeClosesWithCancelAll) {
  frameSelect().start(false);
  EXPECT_TRUE(runtime->handleDecisionKey(DecisionKey::escape()));
  EXPECT_FALSE(frameSelect().isActive());
  EXPECT_TRUE(closedWith(QStringLiteral("cancel-all"))) << log().toStdString();
}

TEST_F(ScreenToolsTest, HeldFistOpensTheMagnifierAfterOneCapture) {
  loupe.setStyle(LoupeStyle::lens);
  ASSERT_TRUE(startCamera(false));
  countCaptures();
  holdFist(1.9);
  EXPECT_FALSE(runtime->globalLoupeOn());
  EXPECT_GT(glass().holdProgress(), 0.5);  // the ring grows where the hand points
  holdFist(0.3);
  ASSERT_TRUE(runtime->globalLoupeOn());
  ASSERT_TRUE(testenv::waitUntil([&] { return captures == 1; }));
  answerCapture();
  EXPECT_TRUE(glass().active());
  EXPECT_TRUE(glass().image());
  EXPECT_TRUE(rig.globalLoupe.isVisible());
  // The glass follows the hand: camera x 0.9 is the left edge, 1 − y = 0.7 the bottom.
  for (int i = 0; i < 12; ++i) frame(QPointF(0.9, 0.3), GestureKind::palm);
  const QSizeF size = AppScreen::current()->geometry().size();
  EXPECT_NEAR(glass().center().x(), 0, 1);
  EXPECT_NEAR(glass().center().y(), size.height(), 1);
  EXPECT_EQ(RuntimeCoordinator::loupePoint(QPointF(0.9, 0.3), size), QPointF(0, size.height()));
  // A wave closes it.
  wave();
  EXPECT_FALSE(runtime->globalLoupeOn());
  EXPECT_FALSE(glass().active());
  EXPECT_EQ(captures, 1);
}

TEST_F(ScreenToolsTest, OneCaptureAtATimeAndAWaveDuringItHidesItsImage) {
  loupe.setStyle(LoupeStyle::bulge);
  ASSERT_TRUE(startCamera(false));
  countCaptures();
  holdFist(2.2);
  ASSERT_TRUE(testenv::waitUntil([&] { return captures == 1; }));
  wave();  // during the capture
  EXPECT_FALSE(runtime->globalLoupeOn());
  holdFist(3.2);  // past the cooldown, a second opening while the first capture still runs
  ASSERT_TRUE(runtime->globalLoupeOn());
  QTest::qWait(50);
  EXPECT_EQ(captures, 1);
  answerCapture();  // the earlier capture's image is shown for the new opening
  EXPECT_TRUE(glass().active());
  EXPECT_EQ(glass().style(), LoupeStyle::bulge);
  // Closed again by a wave while a capture runs: its image never shows.
  wave();
  holdFist(3.2);
  ASSERT_TRUE(testenv::waitUntil([&] { return captures == 2; }));
  wave();
  answerCapture();
  EXPECT_FALSE(glass().active());
  EXPECT_FALSE(glass().image());
}

TEST_F(ScreenToolsTest, NoRingWhenOffDictatingOrJustAfterTwoFists) {
  ASSERT_TRUE(startCamera(false));
  countCaptures();
  holdFist(1.0);
  EXPECT_EQ(glass().holdProgress(), 0);  // style off
  loupe.setStyle(LoupeStyle::lens);
  speech.listen();
  holdFist(1.0);
  EXPECT_EQ(glass().holdProgress(), 0);
  speech.cleanup();
  const FrameHand fist{QPointF(0.4, 0.5), GestureKind::fist}, other{QPointF(0.6, 0.5), GestureKind::fist};
  handsFrame({fist, other}, GestureKind::fist);
  engine->publishHands({fist});
  holdFist(0.8);
  EXPECT_EQ(glass().holdProgress(), 0);
  holdFist(1.2);
  EXPECT_GT(glass().holdProgress(), 0);
  EXPECT_EQ(captures, 0);
}

}  // namespace
}  // namespace runtimetest
