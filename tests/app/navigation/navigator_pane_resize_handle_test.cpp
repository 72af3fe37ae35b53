// Dragging the handle between panes: clamping, direction, the 1-point threshold and the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/widgets/icon_button.h"
#include "navigation/view/navigator_action_button.h"
#include "navigation/view/navigator_pane_resize_handle.h"
#include "navigation_test_support.h"

namespace {

using Direction = NavigatorPaneResizeHandle::Direction;

class NavigatorPaneResizeHandleTest : public navtest::NavigatorTest {
 protected:
  NavigatorPaneResizeHandle* makeHandle(Direction direction, double minHeight = 106, double maxHeight = 320) {
    if (!window) host(300, 800);
    auto* handle = new NavigatorPaneResizeHandle([this] { return bound; }, [this](double h) { bound = h; }, minHeight,
                                                 maxHeight, direction, window.get());
    handle->setGeometry(0, 300, 300, NavigatorPaneResizeHandle::band);
    handle->show();
    return handle;
  }
  // A drag from the band's middle by dy points (window coordinates).
  void drag(NavigatorPaneResizeHandle* handle, int dy) {
    press(handle, QPoint(100, 3));
    dragTo(handle, QPoint(100, 3 + dy / 2));
    release(handle, QPoint(100, 3 + dy));
  }
  double bound = 200;
};

TEST_F(NavigatorPaneResizeHandleTest, DragsClampAndFollowTheDirection) {
  struct Case {
    Direction direction;
    double start;
    int dy;
    double expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {Direction::expandUp, 200, 500, 320},    // down grows an expandUp pane
      {Direction::expandUp, 200, -500, 106},
      {Direction::expandDown, 200, -500, 320},  // up grows an expandDown pane
      {Direction::expandDown, 200, 500, 106},
      {Direction::expandUp, 200, 30, 230},
      {Direction::expandDown, 200, 30, 170},
      {Direction::expandUp, 900, -10, 310},    // clamped at the first change, then moved
      {Direction::expandUp, 10, 10, 116},
      {Direction::expandUp, nan, 10, 116},     // not finite: the minimum
      {Direction::expandUp, inf, 10, 116},
      {Direction::expandUp, -inf, -10, 106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " dy " << c.dy);
    NavigatorPaneResizeHandle* handle = makeHandle(c.direction);
    bound = c.start;
    drag(handle, c.dy);
    EXPECT_DOUBLE_EQ(bound, c.expected);
    EXPECT_FALSE(handle->dragging());
    delete handle;
    moveAway(window.get());
  }
}

TEST_F(NavigatorPaneResizeHandleTest, UnderOnePointNothingChangesAndTheFirstChangeClosesTheHint) {
  NavigatorPaneResizeHandle* handle = makeHandle(Direction::expandUp);
  bound = 900;  // out of range, but no drag: left as it is
  press(handle, QPoint(100, 3));
  release(handle, QPoint(100, 3));
  EXPECT_DOUBLE_EQ(bound, 900);

  bound = 200;
  center().hover("pane:Favourites", 0, std::nullopt, "hint", {1, 1});
  clock.advanceSeconds(2);
  ASSERT_TRUE(center().payload());
  press(handle, QPoint(100, 3));
  dragTo(handle, QPoint(100, 5));
  EXPECT_TRUE(handle->dragging());
  EXPECT_FALSE(center().payload());
  EXPECT_DOUBLE_EQ(bound, 202);
  release(handle, QPoint(100, 5));
}

TEST_F(NavigatorPaneResizeHandleTest, ResizeCursorStaysThroughTheDragFarFromTheBand) {
  NavigatorPaneResizeHandle* handle = makeHandle(Direction::expandUp);
  auto* button = NavigatorActionButton::make({"x", "plus", "", {}, {}}, window.get());
  button->move(100, 500);
  button->show();
  auto& stack = NavigatorCursorStack::shared();
  moveTo(handle, QPoint(100, 3));
  EXPECT_TRUE(handle->cursorStacked());
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
  press(handle, QPoint(100, 3));
  // Across a button and far outside the 7-point band: still the resize cursor.
  for (int dy : {20, 100, 205, 210, 400}) {
    dragTo(handle, QPoint(100, 3 + dy));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor) << dy;
  }
  const int pushes = stack.pushes();
  release(handle, QPoint(100, 403));
  EXPECT_FALSE(handle->cursorStacked());
  EXPECT_FALSE(stack.contains(handle));
  EXPECT_EQ(stack.pushes(), pushes);  // one push for the whole drag
  moveAway(window.get());
  EXPECT_EQ(stack.depth(), 0);
}

TEST_F(NavigatorPaneResizeHandleTest, AHandleRemovedMidDragPopsOnce) {
  NavigatorPaneResizeHandle* handle = makeHandle(Direction::expandDown);
  auto& stack = NavigatorCursorStack::shared();
  moveTo(handle, QPoint(100, 3));
  press(handle, QPoint(100, 3));
  dragTo(handle, QPoint(100, 60));
  ASSERT_TRUE(handle->dragging());
  const int pops = stack.pops();
  delete handle;
  EXPECT_EQ(stack.pops(), pops + 1);
  EXPECT_EQ(stack.depth(), 0);
  release(window.get(), QPoint(100, 360));
  moveAway(window.get());
}

TEST_F(NavigatorPaneResizeHandleTest, LineLightsWhileHoveredOrDragged) {
  NavigatorPaneResizeHandle* handle = makeHandle(Direction::expandUp);
  auto lineColour = [&] { return shot().pixelColor(handle->mapTo(window.get(), QPoint(150, 3))); };
  EXPECT_LE(navtest::colorDistance(lineColour(), navtest::blend(Theme::Colors::background(), Theme::Colors::hairline())), 4);
  moveTo(handle, QPoint(100, 3));
  EXPECT_LE(navtest::colorDistance(lineColour(), Theme::Colors::accent()), 4);
  moveAway(window.get());
}

}  // namespace
