#include "kit/widgets/floating_panel.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <vector>

namespace {

// The sticky marks go on the native window before it is mapped (a window manager reads them at
// map time), once per showing, not on a raise of a panel already shown.
TEST(FloatingPanelTest, StickyMarkerGetsTheUnmappedWindowOncePerShowing) {
  struct Mark {
    WId window;
    bool visible;
  };
  std::vector<Mark> marks;
  QWidget panel;
  FloatingPanel::configure(&panel);
  FloatingPanel::setStickyMarker([&](WId window) { marks.push_back({window, panel.isVisible()}); });
  FloatingPanel::orderFront(&panel);
  FloatingPanel::orderFront(&panel);  // already shown: raised only
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].window, panel.winId());
  EXPECT_FALSE(marks[0].visible);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.windowFlags() & Qt::WindowDoesNotAcceptFocus);
  FloatingPanel::orderOut(&panel);
  EXPECT_FALSE(panel.isVisible());
  FloatingPanel::orderFront(&panel);
  EXPECT_EQ(marks.size(), 2u);
  FloatingPanel::setStickyMarker({});
  FloatingPanel::orderOut(&panel);
  FloatingPanel::orderFront(&panel);  // without a marker: shown all the same
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(marks.size(), 2u);
}

}  // namespace

TEST(FloatingPanelTest, ClickThroughSetBeforeTheFirstShowSurvivesIt) {
  for (const bool ignores : {true, false}) {
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    FloatingPanel::setIgnoresMouseEvents(&panel, ignores);
    panel.show();
    ASSERT_TRUE(panel.windowHandle());
    EXPECT_EQ(panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput), ignores) << ignores;
    // Switching while shown keeps the panel shown.
    FloatingPanel::setIgnoresMouseEvents(&panel, !ignores);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput), !ignores);
  }
}
