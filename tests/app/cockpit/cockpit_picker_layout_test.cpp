#include <gtest/gtest.h>

#include "cockpit/cockpit_picker_layout.h"

namespace {

namespace L = CockpitPickerLayout;

// A 1440 × 900 screen under a 24-point strip.
constexpr QSizeF kScreen(1440, 900);
constexpr double kInset = 24;

void expectNear(const QRectF& got, const QRectF& want, double tolerance = 0.05) {
  EXPECT_NEAR(got.x(), want.x(), tolerance) << "x";
  EXPECT_NEAR(got.y(), want.y(), tolerance) << "y";
  EXPECT_NEAR(got.width(), want.width(), tolerance) << "width";
  EXPECT_NEAR(got.height(), want.height(), tolerance) << "height";
}

TEST(CockpitPickerLayoutTest, SessionCardsOnlyFillTheContentRect) {
  struct Case {
    int cards;
    L::Plan plan;
    QList<QRectF> frames;  // the first few
  };
  const QList<Case> cases{
      // The clamp: 460 × 290, the ratio not kept.
      {1, {1, 1, 460, 290}, {{490, 361, 460, 290}}},
      // Two columns beat three: their clamped area is larger; the short last row is centred.
      {3, {2, 2, 460, 290}, {{252, 208, 460, 290}, {728, 208, 460, 290}, {490, 514, 460, 290}}},
      // Twenty: five by four of about 223.6 × 161.
      {20, {5, 4, 161 / 0.72, 161}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    const L::Panel panel = L::panel(0, c.cards, kScreen, kInset);
    expectNear(panel.content, QRectF(48, 160, 1344, 692));
    EXPECT_FALSE(panel.groupsHeader);
    EXPECT_FALSE(panel.sessionsHeader);
    ASSERT_EQ(panel.frames.size(), c.cards);
    const L::Plan plan = L::plan(c.cards, panel.content.size(), L::spacing);
    EXPECT_EQ(plan.columns, c.plan.columns);
    EXPECT_EQ(plan.rows, c.plan.rows);
    EXPECT_NEAR(plan.cardWidth, c.plan.cardWidth, 0.05);
    EXPECT_NEAR(plan.cardHeight, c.plan.cardHeight, 0.05);
    for (qsizetype i = 0; i < c.frames.size(); ++i) expectNear(panel.frames[i], c.frames[i]);
  }
}

TEST(CockpitPickerLayoutTest, GroupBandSitsAboveTheSessionCards) {
  const L::Panel panel = L::panel(3, 4, kScreen, kInset);
  ASSERT_EQ(panel.frames.size(), 7);
  ASSERT_TRUE(panel.groupsHeader && panel.sessionsHeader);
  expectNear(*panel.groupsHeader, QRectF(48, 160, 1344, 24));
  for (int i = 0; i < 3; ++i) expectNear(panel.frames[i], QRectF(314 + i * 276, 184, 260, 92));
  expectNear(*panel.sessionsHeader, QRectF(48, 308, 1344, 24));
  // Three and two columns give the same area; three win, closer to the 1344 × 520 area's shape.
  const L::Plan sessions = L::plan(4, QSizeF(1344, 520), L::spacing);
  EXPECT_EQ(sessions, (L::Plan{3, 2, 350, 252}));
  for (int i = 3; i < 7; ++i) {
    EXPECT_NEAR(panel.frames[i].width(), 350, 0.01);
    EXPECT_NEAR(panel.frames[i].height(), 252, 0.01);
    EXPECT_GE(panel.frames[i].top(), panel.sessionsHeader->bottom());
  }
  // Groups without cards still set the sessions header.
  const L::Panel onlyGroups = L::panel(2, 0, kScreen, kInset);
  EXPECT_TRUE(onlyGroups.sessionsHeader);
  EXPECT_EQ(onlyGroups.frames.size(), 2);
}

TEST(CockpitPickerLayoutTest, NarrowContentGivesTwoGroupColumns) {
  // Content 600 wide: (600 + 16) / 276 = 2.2 columns, two rows, a block 200 high.
  const L::Panel panel = L::panel(3, 1, QSizeF(696, 900), 0);
  EXPECT_NEAR(panel.content.width(), 600, 0.01);
  ASSERT_EQ(panel.frames.size(), 4);
  EXPECT_NEAR(panel.frames[0].top(), panel.frames[1].top(), 0.01);
  EXPECT_NEAR(panel.frames[2].top(), panel.frames[0].top() + 92 + 16, 0.01);
  const double blockBottom = panel.groupsHeader->bottom() + 200;
  EXPECT_NEAR(panel.sessionsHeader->top(), blockBottom + 32, 0.01);
}

TEST(CockpitPickerLayoutTest, DegenerateInputStaysBounded) {
  EXPECT_TRUE(L::frames(0, L::Plan{1, 1, 10, 10}, QRectF(0, 0, 100, 100), 16).isEmpty());
  EXPECT_TRUE(L::frames(3, L::Plan{0, 1, 10, 10}, QRectF(0, 0, 100, 100), 16).isEmpty());
  // A hundred cards: the minimum size, no crash.
  const L::Panel many = L::panel(0, 100, kScreen, kInset);
  ASSERT_EQ(many.frames.size(), 100);
  for (const QRectF& frame : many.frames) {
    EXPECT_GE(frame.width(), L::minWidth);
    EXPECT_GE(frame.height(), L::minHeight);
  }
  // A screen smaller than the margins still gives a content rect of at least one point.
  const L::Panel tiny = L::panel(1, 1, QSizeF(10, 10), 400);
  EXPECT_GE(tiny.content.width(), 1);
  EXPECT_GE(tiny.content.height(), 1);
  EXPECT_EQ(tiny.frames.size(), 2);
}

}  // namespace
