// The lock border on two offscreen screens: one panel per screen of its exact frame, a 2-px
// accent edge over a clear, unmasked-out centre, reused across lock changes.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "app/keepawake/keepawake_fakes.h"
#include "keepawake/view/sleep_guard_lock_overlay_controller.h"
#include "keepawake/view/sleep_guard_lock_overlay_view.h"
#include "kit/theme.h"

using keepawaketest::KeepAwakeRig;

namespace {

QImage pixelsOf(QWidget* panel) {
  QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  panel->render(&image);
  return image;
}

TEST(SleepGuardLockOverlay, EachScreenGetsOnePanelWithATwoPixelEdgeAndAClearCentre) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the offscreen configuration lists two screens";
  KeepAwakeRig rig;
  SleepGuardLockOverlayController border;
  border.install(*rig.coordinator);
  EXPECT_TRUE(border.panels().isEmpty());
  rig.coordinator->setLocked(true);
  ASSERT_EQ(border.panels().size(), 2);
  const QRgb accent = Theme::Colors::accent().rgba();
  for (QScreen* screen : QGuiApplication::screens()) {
    SleepGuardLockOverlayView* panel = border.panels().value(screen);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), screen->geometry());
    const QImage image = pixelsOf(panel);
    const int w = image.width(), h = image.height();
    for (const QPoint& edge : {QPoint(0, 0), QPoint(1, 1), QPoint(w / 2, 0), QPoint(w / 2, 1), QPoint(0, h / 2),
                               QPoint(w - 1, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, h - 1), QPoint(w / 2, h - 2)})
      EXPECT_EQ(image.pixel(edge), accent) << edge.x() << "," << edge.y();
    for (const QPoint& inside : {QPoint(2, 2), QPoint(w / 2, 2), QPoint(w - 3, h / 2), QPoint(w / 2, h / 2)})
      EXPECT_EQ(qAlpha(image.pixel(inside)), 0) << inside.x() << "," << inside.y();
    // Only the frame belongs to the window: clicks and pixels inside it are the screen's.
    EXPECT_TRUE(panel->mask().contains(QPoint(1, h / 2)));
    EXPECT_FALSE(panel->mask().contains(QPoint(2, h / 2)));
    EXPECT_FALSE(panel->mask().contains(QPoint(w / 2, h / 2)));
    EXPECT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
  }
}

TEST(SleepGuardLockOverlay, UnlockingHidesAndLockingAgainReusesThePanels) {
  KeepAwakeRig rig;
  SleepGuardLockOverlayController border;
  border.install(*rig.coordinator);
  rig.coordinator->setLocked(true);
  const auto first = border.panels();
  rig.coordinator->setLocked(false);
  EXPECT_FALSE(border.isVisible());
  for (auto* panel : first) EXPECT_FALSE(panel->isVisible());
  rig.coordinator->setLocked(true);
  EXPECT_EQ(border.panels(), first);
  for (auto* panel : first) EXPECT_TRUE(panel->isVisible());
}

TEST(SleepGuardLockOverlay, InstallingWhileLockedShowsAtOnceAndTheGuardIsStillPaused) {
  KeepAwakeRig rig;
  rig.guard->setCredit(600);
  rig.coordinator->setLocked(true);
  SleepGuardLockOverlayController border;
  border.install(*rig.coordinator);
  EXPECT_TRUE(border.isVisible());
  EXPECT_EQ(border.panels().size(), QGuiApplication::screens().size());
  EXPECT_TRUE(rig.guard->isPausedByLock());
  rig.coordinator->setLocked(false);
  EXPECT_FALSE(rig.guard->isPausedByLock());
  EXPECT_TRUE(rig.guard->isHolding());
  EXPECT_FALSE(border.isVisible());
}

}  // namespace
