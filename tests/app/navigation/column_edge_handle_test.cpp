// Dragging a side column's edge: the limits, overshooting and coming back, a stored width outside
// the limits, the 1-point threshold, both directions, and the resize cursor on the shared stack.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "navigation/view/navigator_resize_handles.h"
#include "navigation_test_support.h"

namespace {

using EdgeGrows = ResizeHandle::Grows;

class ColumnEdgeHandleTest : public navtest::NavigatorTest {
 protected:
  ResizeHandle* makeHandle(EdgeGrows grows, double maxWidth = 576) {
    if (!window) host(900, 400);
    ResizeHandle* handle = NavigatorResizeHandles::columnEdge([this] { return bound; },
                                                              [this](double w) { bound = w; ++writes; }, 220,
                                                              [maxWidth] { return maxWidth; }, grows, window.get());
    handle->setGeometry(300, 0, handle->thickness(), 300);
    handle->show();
    return handle;
  }
  static constexpr QPoint grip{5, 100};
  static QPoint at(int dx) { return grip + QPoint(dx, 0); }
  double bound = 260;
  int writes = 0;
};

TEST_F(ColumnEdgeHandleTest, ClampingKeepsTheMaximumWhenTheMinimumIsLarger) {
  EXPECT_EQ(ResizeHandle::clamp(100, 220, 576), 220);
  EXPECT_EQ(ResizeHandle::clamp(900, 220, 576), 576);
  EXPECT_EQ(ResizeHandle::clamp(300, 400, 350), 350);
  EXPECT_EQ(ResizeHandle::clamp(std::numeric_limits<double>::quiet_NaN(), 220, 576), 220);
}

TEST_F(ColumnEdgeHandleTest, OvershootStopsAtTheLimitAndMovesAgainOnlyBackInRange) {
  ResizeHandle* handle = makeHandle(EdgeGrows::downOrRight);
  press(handle, grip);
  dragTo(handle, at(500));
  EXPECT_EQ(bound, 576);
  dragTo(handle, at(400));
  EXPECT_EQ(bound, 576) << "still beyond the limit";
  dragTo(handle, at(316));
  EXPECT_EQ(bound, 576);
  dragTo(handle, at(300));
  EXPECT_EQ(bound, 560) << "the edge follows again below a 316-point total";
  release(handle, at(300));
  EXPECT_EQ(bound, 560);
  EXPECT_FALSE(handle->dragging());
}

TEST_F(ColumnEdgeHandleTest, DirectionsAndStoredWidthsOutsideTheLimits) {
  struct Case {
    const char* name;
    EdgeGrows grows;
    double stored;
    int dx;
    double expected;
  };
  const Case cases[] = {
      {"the right panel grows to the left", EdgeGrows::upOrLeft, 300, -60, 360},
      {"the right panel shrinks to the right, never below 220", EdgeGrows::upOrLeft, 300, 200, 220},
      {"a stored 150 counts as 220", EdgeGrows::downOrRight, 150, 3, 223},
      {"a stored NaN counts as 220", EdgeGrows::downOrRight, std::numeric_limits<double>::quiet_NaN(), 10, 230},
  };
  for (const Case& c : cases) {
    bound = c.stored;
    ResizeHandle* handle = makeHandle(c.grows, 480);
    press(handle, grip);
    dragTo(handle, at(c.dx));
    release(handle, at(c.dx));
    EXPECT_EQ(bound, c.expected) << c.name;
    delete handle;
  }
}

TEST_F(ColumnEdgeHandleTest, AMoveUnderOnePointIsNoDrag) {
  bound = 150;
  ResizeHandle* handle = makeHandle(EdgeGrows::downOrRight);
  press(handle, grip);
  release(handle, grip);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(bound, 150) << "a click leaves even a width outside the limits alone";
  EXPECT_FALSE(handle->dragging());
}

TEST_F(ColumnEdgeHandleTest, TheCursorStackIsBackToItsDepthAfterEveryPath) {
  ResizeHandle* handle = makeHandle(EdgeGrows::downOrRight);
  const int depth = NavigatorCursorStack::shared().depth();
  for (int round = 0; round < 3; ++round) {
    moveTo(handle, grip);
    EXPECT_TRUE(handle->cursorStacked());
    EXPECT_EQ(NavigatorCursorStack::shared().top(), Qt::SizeHorCursor);
    moveAway(window.get());
    EXPECT_EQ(NavigatorCursorStack::shared().depth(), depth) << "hover in and out";
  }
  moveTo(handle, grip);
  press(handle, grip);
  dragTo(handle, at(200));
  EXPECT_TRUE(handle->cursorStacked()) << "the pointer has left the strip, the drag keeps the cursor";
  release(handle, at(200));
  EXPECT_FALSE(handle->cursorStacked()) << "released outside the strip";
  EXPECT_EQ(NavigatorCursorStack::shared().depth(), depth);

  moveTo(handle, grip);
  ASSERT_TRUE(handle->cursorStacked());
  handle->hide();
  EXPECT_FALSE(handle->cursorStacked()) << "collapsing the column while hovered";
  EXPECT_EQ(NavigatorCursorStack::shared().depth(), depth);
  handle->show();
  moveTo(handle, grip);
  delete handle;
  EXPECT_EQ(NavigatorCursorStack::shared().depth(), depth) << "destroyed while hovered";
}

}  // namespace
