// The float's placement against the fleet monitor's spine, its grip and its size reset, in
// bottom-left numbers on a 1920 x 1080 screen whose visible area is inset by 12 on every side.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "card/session_float_anchor.h"
#include "card/session_float_layout.h"

namespace {

const QRectF kArea(12, 12, 1896, 1056);

struct PlacementCase {
  const char* name;
  QRectF spine;
  OpenDirection direction;
  CrossAnchor anchor;
  QSizeF cardSize;
  QRectF expected;
};

class SessionFloatPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SessionFloatPlacementTest, SitsAtTheSpineAndInsideTheVisibleArea) {
  const PlacementCase& c = GetParam();
  const SessionFloatAnchor anchor{c.spine, c.direction, c.anchor, kArea};
  EXPECT_EQ(anchor.placement(c.cardSize), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionFloatPlacementTest,
    ::testing::Values(
        // Docked on the right edge, opening upward: right edges and bottom edges meet.
        PlacementCase{"rightEdgeUp", {1860, 300, 48, 200}, OpenDirection::up, CrossAnchor::right, {500, 356},
                      {1408, 300, 500, 356}},
        // The same spine low on the screen: the float is pushed up to the area's bottom.
        PlacementCase{"rightEdgeUpClamped", {1860, 0, 48, 200}, OpenDirection::up, CrossAnchor::right,
                      {500, 356}, {1408, 12, 500, 356}},
        // On the top edge, opening down: the hugged edge decides y, the direction x.
        PlacementCase{"topEdgeDown", {800, 1020, 300, 48}, OpenDirection::down, CrossAnchor::top, {500, 356},
                      {800, 712, 500, 356}},
        // On the left edge opening right, its top near the screen top: pulled back inside.
        PlacementCase{"leftEdgeRight", {12, 900, 48, 160}, OpenDirection::right, CrossAnchor::left, {500, 356},
                      {12, 712, 500, 356}},
        // Opening left from a spine in the middle of the bottom edge.
        PlacementCase{"bottomEdgeLeft", {900, 12, 300, 48}, OpenDirection::left, CrossAnchor::bottom,
                      {500, 356}, {700, 12, 500, 356}},
        // Larger than the area: cut to the area and placed at its left and bottom.
        PlacementCase{"oversize", {1860, 300, 48, 200}, OpenDirection::up, CrossAnchor::right, {3000, 2000},
                      {12, 12, 1896, 1056}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GripCase {
  const char* name;
  QPointF mouse;
  QSizeF expectedSize;
};

class SessionFloatGripTest : public ::testing::TestWithParam<GripCase> {};

TEST_P(SessionFloatGripTest, KeepsTheTopLeftCornerAndTheSizeLimits) {
  const GripCase& c = GetParam();
  const QRectF start(100, 400, 500, 356);  // top edge at y 756
  const QRectF frame = SessionFloatLayout::dragged(start, {600, 400}, c.mouse, {1896, 1056});
  EXPECT_EQ(frame.size(), c.expectedSize);
  EXPECT_EQ(frame.left(), 100);
  EXPECT_EQ(frame.bottom(), 756) << "the top edge moved";
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionFloatGripTest,
                         ::testing::Values(GripCase{"growRightAndDown", {700, 300}, {600, 456}},
                                           GripCase{"towardTopLeftStopsAtMinimum", {0, 1000}, {380, 260}},
                                           GripCase{"pastTheAreaStopsAtMaximum", {5000, -5000}, {1896, 1056}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionFloatLayoutTest, ResetKeepsTheTopLeftCornerThenStaysInsideTheArea) {
  EXPECT_EQ(SessionFloatLayout::reset({100, 400, 900, 600}, kArea), QRectF(100, 644, 500, 356));
  // Its top-left corner near the screen's bottom: the 500 x 356 frame is lifted back inside.
  EXPECT_EQ(SessionFloatLayout::reset({100, 20, 380, 260}, kArea), QRectF(100, 12, 500, 356));
  EXPECT_EQ(SessionFloatLayout::reset({100, 20, 380, 260}, std::nullopt), QRectF(100, -76, 500, 356));
  EXPECT_EQ(SessionFloatLayout::maximized(kArea), QRectF(24, 24, 1872, 1032));
}

TEST(SessionFloatLayoutTest, NotifiesOnlyOnChangeAndClampsTheOpacity) {
  SessionFloatLayout layout;
  QSignalSpy sizes(&layout, &SessionFloatLayout::cardSizeChanged);
  QSignalSpy opacities(&layout, &SessionFloatLayout::opacityChanged);
  layout.setCardSize(SessionFloatLayout::kCardSize);
  layout.setOpacity(1.0);
  EXPECT_EQ(sizes.count(), 0);
  EXPECT_EQ(opacities.count(), 0);
  layout.setCardSize({600, 400});
  layout.setOpacity(0.5);
  EXPECT_EQ(sizes.count(), 1);
  EXPECT_EQ(opacities.count(), 1);
  EXPECT_EQ(SessionFloatLayout::clampedOpacity(0.1), 0.4);
  EXPECT_EQ(SessionFloatLayout::clampedOpacity(1.7), 1.0);
  EXPECT_EQ(SessionFloatLayout::clampedOpacity(0.7), 0.7);
}

}  // namespace
