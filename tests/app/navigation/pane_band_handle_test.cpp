// Dragging the band between navigator panes: clamping, direction, the 1-point threshold, the hint
// it closes and the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/widgets/icon_button.h"
#include "navigation/view/navigator_action_button.h"
#include "navigation/view/navigator_resize_handles.h"
#include "navigation_test_support.h"

namespace {

using BandGrows = ResizeHandle::Grows;

class PaneBandHandleTest : public navtest::NavigatorTest {
 protected:
  ResizeHandle* makeHandle(BandGrows grows, double maxHeight = 320) {
    if (!window) host(300, 800);
    ResizeHandle* handle = NavigatorResizeHandles::paneBand([this] { return bound; }, [this](double h) { bound = h; },
                                                            maxHeight, grows, window.get());
    handle->setGeometry(0, 300, 300, handle->thickness());
    handle->show();
    return handle;
  }
  // A drag from the band's middle by dy points (window coordinates).
  void drag(ResizeHandle* handle, int dy) {
    press(handle, QPoint(100, 3));
    dragTo(handle, QPoint(100, 3 + dy / 2));
    release(handle, QPoint(100, 3 + dy));
  }
  double bound = 200;
};

TEST_F(PaneBandHandleTest, DragsClampAndFollowTheDirection) {
  struct Case {
    BandGrows grows;
    double start;
    int dy;
    double expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {BandGrows::downOrRight, 200, 500, 320},    // down grows the pane above the band
      {BandGrows::downOrRight, 200, -500, 106},
      {BandGrows::upOrLeft, 200, -500, 320},  // up grows the pane below it
      {BandGrows::upOrLeft, 200, 500, 106},
      {BandGrows::downOrRight, 200, 30, 230},
      {BandGrows::upOrLeft, 200, 30, 170},
      {BandGrows::downOrRight, 900, -10, 310},    // clamped at the first change, then moved
      {BandGrows::downOrRight, 10, 10, 116},
      {BandGrows::downOrRight, nan, 10, 116},     // not finite: the minimum
      {BandGrows::downOrRight, inf, 10, 116},
      {BandGrows::downOrRight, -inf, -10, 106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " dy " << c.dy);
    ResizeHandle* handle = makeHandle(c.grows);
    bound = c.start;
    drag(handle, c.dy);
    EXPECT_DOUBLE_EQ(bound, c.expected);
    EXPECT_FALSE(handle->dragging());
    delete handle;
    moveAway(window.get());
  }
}

TEST_F(PaneBandHandleTest, UnderOnePointNothingChangesAndTheFirstChangeClosesTheHint) {
  ResizeHandle* handle = makeHandle(BandGrows::downOrRight);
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

TEST_F(PaneBandHandleTest, ResizeCursorStaysThroughTheDragFarFromTheBand) {
  ResizeHandle* handle = makeHandle(BandGrows::downOrRight);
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

TEST_F(PaneBandHandleTest, AHandleRemovedMidDragPopsOnce) {
  ResizeHandle* handle = makeHandle(BandGrows::upOrLeft);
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

TEST_F(PaneBandHandleTest, LineLightsWhileHoveredOrDragged) {
  ResizeHandle* handle = makeHandle(BandGrows::downOrRight);
  auto lineColour = [&] { return shot().pixelColor(handle->mapTo(window.get(), QPoint(150, 3))); };
  EXPECT_LE(navtest::colorDistance(lineColour(), navtest::blend(Theme::Colors::background(), Theme::Colors::hairline())), 4);
  moveTo(handle, QPoint(100, 3));
  EXPECT_LE(navtest::colorDistance(lineColour(), Theme::Colors::accent()), 4);
  moveAway(window.get());
}

}  // namespace
