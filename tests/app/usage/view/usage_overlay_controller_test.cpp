#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include "kit/app_screen.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "usage/view/usage_overlay_controller.h"
#include "usage/view/usage_overlay_view.h"

namespace {

TEST(UsageOverlayPlacement, WidthFromTheScreen) {
  EXPECT_EQ(UsageOverlayController::panelWidth(static_cast<QScreen*>(nullptr)), 864);
  EXPECT_EQ(UsageOverlayController::panelWidth(std::nullopt), 864);
  EXPECT_EQ(UsageOverlayController::panelWidth(1200.0), 864);
  EXPECT_EQ(UsageOverlayController::panelWidth(1600.0), 940);
  EXPECT_EQ(UsageOverlayController::panelWidth(1001.0), 721);  // 720.72
  EXPECT_EQ(UsageOverlayController::panelWidth(1250.0), 900);
}

TEST(UsageOverlayPlacement, CentredCappedKeptAndInsideTheMargins) {
  const QRect visible(0, 30, 1200, 870);  // a 30-high panel bar on top
  struct Case {
    const char* name;
    QSize fitting;
    std::optional<QPoint> movedTo;
    QRect frame;
  };
  const Case cases[] = {
      {"centred", {864, 500}, std::nullopt, {168, 215, 864, 500}},
      {"taller than the work area", {864, 2000}, std::nullopt, {168, 54, 864, 822}},
      {"moved keeps its top-left", {864, 500}, QPoint(200, 100), {200, 100, 864, 500}},
      {"moved, grown past the bottom margin", {864, 800}, QPoint(368, 100), {312, 76, 864, 800}},
      {"moved above the top margin", {864, 300}, QPoint(0, 0), {24, 54, 864, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UsageOverlayController::place(visible, c.fitting, c.movedTo), c.frame);
  }
}

}  // namespace

namespace {

// The controller in this process, on the offscreen platform's one screen.
TEST(UsageOverlayControllerTest, OnePanelCentredThatRelayoutsNeverMarkAsMoved) {
  QSettings().clear();
  UsageStore usage(UsageStore::Seams::inert());
  UsageOverlayController controller;
  int closed = 0;
  controller.onClose = [&] { ++closed; };
  controller.show(usage);
  QWidget* panel = controller.panel();
  ASSERT_NE(panel, nullptr);
  UsageOverlayView* view = controller.view();
  controller.show(usage);
  EXPECT_EQ(controller.panel(), panel);
  EXPECT_EQ(controller.view(), view);
  EXPECT_TRUE(panel->isVisible());
  QScreen* screen = AppScreen::current();
  ASSERT_NE(screen, nullptr);
  const QRect visible = screen->availableGeometry();
  EXPECT_EQ(panel->width(), std::min(UsageOverlayController::panelWidth(screen), visible.width() - 48));
  const auto centred = [&] { return std::abs(panel->geometry().center().x() - visible.center().x()) <= 1; };
  EXPECT_TRUE(centred());

  // Range switches relay out, animated while shown; none of them counts as the user's move.
  for (int i = 0; i < 20; ++i)
    view->rangeButton(i % 2 ? UsageRange::all : UsageRange::week)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return centred() && panel->geometry() == UsageOverlayController::place(
                                                            visible, panel->size(), std::nullopt); }, 10000));
  EXPECT_FALSE(controller.userMoved());

  // Closing orders the panel out and keeps it; the next show brings the same one back.
  QTest::mouseClick(view->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(closed, 1);
  controller.show(usage);
  EXPECT_EQ(controller.panel(), panel);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(usage.history()->range(), UsageRange::all);  // the last switch of the loop
}

}  // namespace

namespace {

// The panel takes the keyboard when it opens, on the chosen range: Tab walks its controls and
// Escape closes it, as its close button does. (The offscreen platform activates no window: the
// keys go to the panel's focus widget.)
TEST(UsageOverlayControllerTest, TheOpenedPanelTakesTheKeyboardAndEscapeClosesIt) {
  QSettings().clear();
  UsageStore usage(UsageStore::Seams::inert());
  UsageOverlayController controller;
  int closed = 0;
  controller.onClose = [&] { ++closed; };
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    controller.show(usage);
    QWidget* panel = controller.panel();
    QPushButton* chosen = controller.view()->rangeButton(usage.history()->range());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->focusWidget() == chosen; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == panel->windowHandle(); }, 10000))
        << "the panel's window asked for the keyboard";
    QTest::keyClick(panel->focusWidget(), Qt::Key_Tab);
    EXPECT_NE(panel->focusWidget(), chosen) << "Tab moves on";
    QTest::keyClick(panel->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(closed, opening);
  }
}

}  // namespace
