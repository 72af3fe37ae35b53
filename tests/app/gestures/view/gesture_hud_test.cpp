#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <cmath>

#include "decisions/gesture_controller.h"
#include "fake_camera_source.h"
#include "gestures/gesture_roi.h"
#include "gestures/hand_engine.h"
#include "gestures/hud_scale.h"
#include "gestures/view/gesture_hud_controller.h"
#include "gestures/view/gesture_hud_grip.h"
#include "gestures/view/gesture_hud_view.h"
#include "gestures/view/gesture_target_overlay.h"
#include "posed_hand_detector.h"
#include "stepped_clock.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

class GestureHUDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    GestureROI::reload();
    rig.script.framesPerSecond = 0;
    engine = std::make_unique<HandEngine>(
        HandEngineBackend{rig.factory(), std::make_shared<PosedHandDetector>(), std::make_shared<SteppedClock>(10), false});
    scale = std::make_unique<HUDScale>();
    hud = std::make_unique<GestureHUDController>(scale.get());
  }
  void TearDown() override {
    hud.reset();
    if (engine->isRunning()) {
      engine->stop();
      testenv::waitUntil([&] { return !engine->isRunning(); }, 5s);
    }
  }
  bool startCamera() {
    engine->start(false);
    return testenv::waitUntil([&] { return engine->isRunning(); }, 5s);
  }
  void show(bool pending, bool hook = true) { hud->show(engine.get(), &gestures, pending, hook); }
  QRectF visible() const { return QRectF(QGuiApplication::primaryScreen()->availableGeometry()); }
  // The card's top-left corner on the screen.
  QPointF cardCorner() const {
    return QPointF(hud->panel()->pos()) + GestureHUDView::cardRect(scale->value()).topLeft();
  }
  // Clicks the target overlay at a point of its own.
  void clickTarget(QPointF at) { QTest::mouseClick(hud->view()->targetOverlay(), Qt::LeftButton, {}, at.toPoint()); }
  void dragOn(QWidget* widget, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
      const QPoint at = from + (to - from) * step / 4;
      QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
  }

  FakeCameraRig rig;
  std::unique_ptr<HandEngine> engine;
  GestureController gestures;
  std::unique_ptr<HUDScale> scale;
  std::unique_ptr<GestureHUDController> hud;
};

TEST_F(GestureHUDTest, ShowsAtTheTopRightAndRebuildsOnlyWhenThePendingStateChanges) {
  EXPECT_FALSE(hud->isPanelVisible());
  show(false);
  ASSERT_TRUE(hud->isPanelVisible());
  const QRectF vf = visible();
  EXPECT_EQ(hud->panel()->pos(), QPoint(static_cast<int>(vf.right()) + 1 - 254, static_cast<int>(vf.top()) + 239));
  EXPECT_EQ(hud->panel()->size(), QSize(256, 277));
  GestureHUDView* first = hud->view();
  show(false);
  EXPECT_EQ(hud->view(), first) << "an equal show keeps the view";
  show(true);
  GestureHUDView* pending = hud->view();
  EXPECT_NE(pending, first);
  EXPECT_EQ(pending->status().text, QStringLiteral("Camera off"));

  // Withheld during a grip drag, applied by the first show after it.
  pending->onResizeStarted();
  show(true, false);
  EXPECT_EQ(hud->view(), pending);
  pending->onResizeEnded();
  show(true, false);
  EXPECT_NE(hud->view(), pending);
  EXPECT_EQ(hud->view()->status().text, QStringLiteral("The request's hook has gone: answer in the agent"));

  // Hidden then shown: the same place, the grip hidden.
  hud->panel()->move(hud->panel()->pos() - QPoint(40, 0));
  const QPoint moved = hud->panel()->pos();
  scale->setGripVisible(true);
  hud->hide();
  EXPECT_FALSE(hud->isPanelVisible());
  EXPECT_FALSE(scale->gripVisible());
  show(true, false);
  EXPECT_EQ(hud->panel()->pos(), moved);
  EXPECT_TRUE(hud->isPanelVisible());
}

TEST_F(GestureHUDTest, ScaleTwoPlacesThePanelFurtherLeftAndHigher) {
  scale->set(2.0);
  show(false);
  const QRectF vf = visible();
  EXPECT_EQ(hud->panel()->pos(), QPoint(static_cast<int>(vf.right()) + 1 - 492, static_cast<int>(vf.top()) + 221));
  EXPECT_EQ(hud->panel()->size(), QSize(512, 554).boundedTo(QSize(512, 554)));
}

TEST_F(GestureHUDTest, ResizingKeepsTheCardCornerAndStaysOnTheScreen) {
  show(false);
  // Away from the edges (the default place leaves the panel's margin past the right edge, so a
  // larger panel is pushed back onto the screen).
  hud->panel()->move(300, 100);
  const QPointF corner = cardCorner();
  hud->applyScale(1.1);
  EXPECT_DOUBLE_EQ(scale->value(), 1.1);
  EXPECT_EQ(hud->panel()->size(), QSizeF(256 * 1.1, 277 * 1.1).toSize());
  EXPECT_NEAR(cardCorner().x(), corner.x(), 1);
  EXPECT_NEAR(cardCorner().y(), corner.y(), 1);
  hud->applyScale(1.02);
  EXPECT_DOUBLE_EQ(scale->value(), 1.0) << "snapped";
  // Asked far too large: the bound is the visible area, and the panel is pinned inside it.
  hud->applyScale(3);
  const QRectF vf = visible();
  EXPECT_NEAR(scale->value(), std::min(vf.height() / 277, vf.width() / 256), 1e-9);
  EXPECT_TRUE(vf.adjusted(-1, -1, 1, 1).contains(QRectF(hud->panel()->geometry())));
}

TEST_F(GestureHUDTest, GripArithmeticResetAndToggleZone) {
  struct Drag {
    QPointF to;
    double s0, want;
  };
  for (const Drag& d : {Drag{{22, -24.1}, 1, 1.0}, Drag{{22, 24.1}, 1, 1.1}, Drag{{44, 48}, 1, (264.0 / 220 + 289.0 / 241) / 2},
                        Drag{{0, 0}, 1.5, 1.5}})
    EXPECT_NEAR(GestureHUDView::gripScale(QPointF(0, 0), d.s0, d.to), d.want, 1e-9) << d.to.x() << "," << d.to.y();

  struct Zone {
    QPointF at;
    double s;
    bool inside;
  };
  for (const Zone& z : {Zone{{100, 100}, 1, false},           // on the camera picture
                        Zone{{100, 18 + 10 + 150 + 5}, 1, true},  // 5·s below the picture
                        Zone{{100, 18 + 10 + 150 + 5 * 1.5 + 90}, 1.5, true},
                        Zone{{238, 259}, 1, false},            // on the grip
                        Zone{{20, 20}, 1, true},               // the card's padding
                        Zone{{10, 100}, 1, false},             // in the margin, off the card
                        Zone{{100, 18 + 241 + 1}, 1, false}})
    EXPECT_EQ(GestureHUDView::gripToggleZoneContains(z.at, z.s), z.inside) << z.at.x() << "," << z.at.y() << " @" << z.s;

  show(false);
  // A click in the status area shows the grip, a second one hides it.
  const QPoint status = GestureHUDView::statusRect(1).center().toPoint();
  QTest::mouseClick(hud->view(), Qt::LeftButton, {}, status);
  EXPECT_TRUE(scale->gripVisible());
  ASSERT_TRUE(hud->view()->grip()->isVisible());
  QTest::mouseClick(hud->view(), Qt::LeftButton, {}, status);
  EXPECT_FALSE(scale->gripVisible());

  // A double click on the grip goes back to 1.0 and stores it.
  hud->applyScale(1.4);
  scale->setGripVisible(true);
  QTest::mouseDClick(hud->view()->grip(), Qt::LeftButton, {}, QPoint(9, 9));
  EXPECT_DOUBLE_EQ(scale->value(), 1.0);
  EXPECT_EQ(QSettings().value(HUDScale::kSettingsKey).toString(), QStringLiteral("1"));
  EXPECT_FALSE(hud->isResizing());
}

TEST_F(GestureHUDTest, TheTargetIsEditedCommittedAndEditingEndsWithTheCamera) {
  ASSERT_TRUE(startCamera());
  show(false);
  GestureTargetOverlay* overlay = hud->view()->targetOverlay();
  ASSERT_TRUE(overlay->isVisible());
  QList<bool> reported;
  const auto forward = overlay->onEditingStateChanged;
  overlay->onEditingStateChanged = [&, forward](bool editing) {
    reported.append(editing);
    forward(editing);
  };
  const QRectF before = GestureROI::targetRect();
  // A click on the target edits; a click elsewhere on the picture stops.
  clickTarget(overlay->shownRectInPoints().center());
  EXPECT_TRUE(overlay->isEditing());
  EXPECT_TRUE(hud->isTargetEditing());
  clickTarget(QPointF(3, 3));
  EXPECT_FALSE(overlay->isEditing());
  clickTarget(overlay->shownRectInPoints().center());
  EXPECT_EQ(reported, (QList<bool>{true, false, true}));

  // Under 10 points: nothing moves, nothing is stored.
  const QPoint body = overlay->bodyHandle().center().toPoint();
  dragOn(overlay, body, body + QPoint(9, 0));
  EXPECT_EQ(GestureROI::targetRect(), before);
  EXPECT_FALSE(QSettings().contains(GestureROI::kSettingsKey));
  // The corner handle moves only the bottom-right corner.
  const QPoint corner = overlay->cornerHandle().center().toPoint();
  dragOn(overlay, corner, corner + QPoint(20, 0));
  const QRectF resized = GestureROI::targetRect();
  EXPECT_NEAR(resized.left(), before.left(), 1e-9);
  EXPECT_NEAR(resized.top(), before.top(), 1e-9);
  EXPECT_NEAR(resized.width(), GestureROI::clamp(QRectF(before.topLeft(), QSizeF(before.width() + 20.0 / overlay->width(), before.height()))).width(), 1e-9);
  EXPECT_TRUE(QSettings().contains(GestureROI::kSettingsKey));
  // Half the width to the left moves it as far as the limits allow, and that is the engine's target.
  const QPoint moved = overlay->bodyHandle().center().toPoint();
  dragOn(overlay, moved, moved - QPoint(overlay->width() / 2, 0));
  const QRectF shifted = GestureROI::targetRect();
  EXPECT_EQ(shifted, GestureROI::apply(GestureROI::Handle::body, QSizeF(-(overlay->width() / 2) / double(overlay->width()), 0), resized));
  EXPECT_EQ(overlay->shownRect(), shifted);

  // While editing, a change of the pending state waits; the camera stopping ends the edit.
  GestureHUDView* view = hud->view();
  show(true);
  EXPECT_EQ(hud->view(), view);
  engine->stop();
  ASSERT_TRUE(testenv::waitUntil([&] { return !engine->isRunning(); }, 5s));
  EXPECT_FALSE(hud->isTargetEditing());
  EXPECT_EQ(reported.last(), false);
  show(true);
  EXPECT_NE(hud->view(), view) << "the withheld change is applied";
}

TEST_F(GestureHUDTest, HidingEndsAnEditToo) {
  ASSERT_TRUE(startCamera());
  show(false);
  GestureTargetOverlay* overlay = hud->view()->targetOverlay();
  clickTarget(overlay->shownRectInPoints().center());
  ASSERT_TRUE(hud->isTargetEditing());
  hud->hide();
  EXPECT_FALSE(hud->isTargetEditing());
  EXPECT_FALSE(overlay->isEditing());
  GestureHUDView* view = hud->view();
  show(true);
  EXPECT_NE(hud->view(), view);
}

TEST_F(GestureHUDTest, OutlineLengthsFollowTheScale) {
  GestureTargetOverlay overlay;
  overlay.setScale(1.5);
  const QPen pen = overlay.outlinePen();
  EXPECT_DOUBLE_EQ(pen.widthF(), 3);
  ASSERT_EQ(pen.dashPattern().size(), 2);
  EXPECT_DOUBLE_EQ(pen.dashPattern()[0] * pen.widthF(), 9);
  EXPECT_DOUBLE_EQ(pen.dashPattern()[1] * pen.widthF(), 7.5);
  EXPECT_DOUBLE_EQ(overlay.cornerRadius(), 15);
}

TEST_F(GestureHUDTest, TheCloseButtonCallsItsOwner) {
  int closes = 0;
  hud->onCloseCamera = [&] { ++closes; };
  show(false);
  QTest::mouseClick(hud->view()->closeButton(), Qt::LeftButton);
  EXPECT_EQ(closes, 1);
}

TEST_F(GestureHUDTest, KeptWindowsFollowTheScreenShareSetting) {
  show(false);
  EXPECT_TRUE(hud->keptWindows().isEmpty());
  hud->setHideOnScreenShare(false);
  EXPECT_EQ(hud->keptWindows(), QSet<quint64>{static_cast<quint64>(hud->panel()->winId())});
  hud->setHideOnScreenShare(true);
  EXPECT_TRUE(hud->keptWindows().isEmpty());
}

}  // namespace
