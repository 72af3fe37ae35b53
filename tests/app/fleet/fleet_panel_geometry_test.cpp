// Where the fleet monitor's spine and panel go, on plain y-up rectangles over a fake screen list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fleet/fleet_panel_geometry.h"
#include "kit/placement/monitor_anchor.h"

namespace {

// A 1600 × 1000 primary screen with a 24-point bar at its top, and a taller screen to its right.
const FleetScreens::Screen kPrimary{{0, 0, 1600, 1000}, {0, 0, 1600, 976}};
const FleetScreens::Screen kSecond{{1600, -200, 1280, 1400}, {1600, -200, 1280, 1400}};
const FleetScreens kTwo{{kPrimary, kSecond}};
const FleetScreens kOne{{kPrimary}};

QRectF usableOf(const FleetScreens::Screen& screen) { return screen.visible.adjusted(12, 12, -12, -12); }

FleetPanelGeometry placed(const std::optional<QRectF>& stored, const std::optional<QRectF>& storedScreen,
                          const FleetScreens& screens) {
  FleetPanelGeometry geometry;
  geometry.placeFirst(stored, storedScreen, screens, FleetPanelGeometry::usableArea(screens, std::nullopt));
  geometry.reevaluate(FleetPanelGeometry::usableArea(screens, geometry.spineFrame), MonitorOrientation::vertical);
  return geometry;
}

TEST(FleetPanelGeometry, FirstPlacementFromWhatIsStored) {
  const QRectF usable = usableOf(kPrimary);
  struct Case {
    const char* why;
    std::optional<QRectF> stored;
    std::optional<QRectF> storedScreen;
    FleetScreens screens;
    QRectF spine;
    OpenDirection direction;
    CrossAnchor anchor;
  };
  const std::vector<Case> cases = {
      {"nothing stored: left edge of the usable area, centred", std::nullopt, std::nullopt, kOne,
       {usable.left(), usable.center().y() - 53, 34, 106}, OpenDirection::right, CrossAnchor::top},
      {"stored on the second screen: kept there", QRectF(2500, 900, 34, 106), kSecond.full, kTwo,
       {2500, 900, 34, 106}, OpenDirection::left, CrossAnchor::top},
      {"its screen gone: the same relative place on the first screen", QRectF(2240, 500, 34, 106), kSecond.full,
       kOne, {800, 500, 34, 106}, OpenDirection::left, CrossAnchor::top},
      {"its screen gone and none recorded: the first screen's lower left, then into the usable area",
       QRectF(4000, 500, 34, 106), std::nullopt, kOne, {12, 12, 34, 106}, OpenDirection::right, CrossAnchor::bottom},
      {"a sliver on the screen: kept, then clamped into the usable area", QRectF(1590, 300, 34, 106), std::nullopt, kOne,
       {1600 - 12 - 34, 300, 34, 106}, OpenDirection::left, CrossAnchor::bottom},
  };
  for (const Case& c : cases) {
    const FleetPanelGeometry g = placed(c.stored, c.storedScreen, c.screens);
    EXPECT_NEAR(g.spineFrame.x(), c.spine.x(), 0.01) << c.why;
    EXPECT_NEAR(g.spineFrame.y(), c.spine.y(), 0.01) << c.why;
    EXPECT_EQ(g.spineFrame.size(), c.spine.size()) << c.why;
    EXPECT_EQ(g.direction, c.direction) << c.why;
    EXPECT_EQ(g.anchor, c.anchor) << c.why;
  }
}

// A stored frame the file could hold but no panel should take: never a panel off every screen.
TEST(FleetPanelGeometry, BadStoredFramesLandOnTheUsableArea) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* why;
    std::optional<QRectF> stored;
    std::optional<QRectF> storedScreen;
  };
  const std::vector<Case> cases = {
      {"not a number", QRectF(nan, 100, 34, 106), kPrimary.full},
      {"an infinite size", QRectF(10, 100, inf, 106), kPrimary.full},
      {"a negative size", QRectF(300, 300, -34, -106), kPrimary.full},
      {"no size", QRectF(300, 300, 0, 0), kPrimary.full},
      {"a million points wide", QRectF(300, 300, 1e6, 106), kPrimary.full},
      {"far away with its screen missing", QRectF(-90000, 50000, 34, 106), std::nullopt},
      {"far away with a screen of no size", QRectF(-90000, 50000, 34, 106), QRectF(0, 0, 0, 0)},
      {"far away with a screen of NaN", QRectF(-90000, 50000, 34, 106), QRectF(nan, nan, nan, nan)},
  };
  const QRectF usable = usableOf(kPrimary);
  for (const Case& c : cases) {
    const FleetPanelGeometry g = placed(c.stored, c.storedScreen, kOne);
    EXPECT_TRUE(usable.contains(g.spineFrame)) << c.why << ": " << g.spineFrame.x() << "," << g.spineFrame.y() << " "
                                               << g.spineFrame.width() << "x" << g.spineFrame.height();
    EXPECT_TRUE(g.panelFrame(usable).intersects(kPrimary.full)) << c.why;
  }
}

TEST(FleetPanelGeometry, SizeReportsAndTheBodyCap) {
  FleetPanelGeometry g = placed(std::nullopt, std::nullopt, kOne);
  const QRectF usable = usableOf(kPrimary);
  struct Report {
    const char* why;
    QSizeF size;
    bool taken;
  };
  const std::vector<Report> totals = {
      {"4 points wide", {4, 200}, false},
      {"nothing", {0, 0}, false},
      {"spine and body", {372, 400}, true},
      {"the same again", {372, 400}, false},
  };
  for (const Report& r : totals) EXPECT_EQ(g.takeTotalSize(r.size), r.taken) << r.why;
  const QRectF panel = g.panelFrame(usable);
  EXPECT_EQ(panel.size(), QSizeF(372, 400));
  EXPECT_EQ(panel.left(), g.spineFrame.left()) << "the body opens right of the spine";
  EXPECT_EQ(panel.bottom(), g.spineFrame.bottom()) << "flush with the spine's top (y up: bottom() is the top)";
  EXPECT_TRUE(usable.contains(panel));
  EXPECT_EQ(FleetPanelGeometry::maxBodyHeight(usable), std::round(952 * 0.6));
  EXPECT_TRUE(g.takeTotalSize({372, 5000}));
  EXPECT_EQ(g.panelFrame(usable).height(), usable.height()) << "never taller than the usable area";

  // A flat spine reported for a spine that opens left, flush at its top: its top-right corner stays.
  g.spineFrame = {500, 500, 34, 106};
  g.direction = OpenDirection::left;
  g.anchor = CrossAnchor::top;
  EXPECT_TRUE(g.takeSpineSize({106, 34}));
  EXPECT_EQ(g.spineFrame, QRectF(534 - 106, 606 - 34, 106, 34));
}

TEST(FleetPanelGeometry, DraggedAndRescued) {
  FleetPanelGeometry g = placed(std::nullopt, std::nullopt, kTwo);
  g.direction = OpenDirection::right;
  g.anchor = CrossAnchor::top;
  g.dragged({2000, 300, 372, 400});
  EXPECT_EQ(g.spineFrame, QRectF(2000, 594, 34, 106)) << "the spine's place in the moved panel, flush at its top";
  EXPECT_FALSE(g.rescue(kSecond.full, kTwo, usableOf(kPrimary))) << "still on a screen: nothing to do";
  const std::optional<QRectF> rescued = g.rescue(kSecond.full, kOne, usableOf(kPrimary));
  ASSERT_TRUE(rescued);
  EXPECT_TRUE(kPrimary.full.contains(*rescued));
  EXPECT_NEAR(rescued->x(), 400 * 1600.0 / 1280, 0.01) << "at the same share of the width";
}

}  // namespace
