// The geometry of edge-docked panels, on plain rectangles in y-up bottom-left coordinates.
#include <gtest/gtest.h>

#include "kit/placement/monitor_anchor.h"
#include "kit/placement/monitor_placement.h"

namespace {

const QRectF kScreen(0, 0, 1000, 800);

TEST(MonitorAnchor, ClampAndScreenChoice) {
  struct ClampCase {
    const char* why;
    QRectF rect;
    QRectF expected;
  };
  const std::vector<ClampCase> clamps = {
      {"inside stays", {100, 100, 50, 50}, {100, 100, 50, 50}},
      {"over the right edge by 10", {960, 100, 50, 50}, {950, 100, 50, 50}},
      {"below the bottom", {100, -30, 50, 50}, {100, 0, 50, 50}},
      {"larger than the area both ways", {300, 300, 1200, 900}, {0, 0, 1200, 900}},
      {"negative size read standardised", {150, 150, -50, -50}, {100, 100, 50, 50}},
  };
  for (const ClampCase& c : clamps) EXPECT_EQ(MonitorAnchor::clamp(c.rect, kScreen), c.expected) << c.why;

  const QRectF left(0, 0, 1000, 800);
  const QRectF right(1000, 0, 1000, 800);
  struct ScreenCase {
    const char* why;
    QRectF rect;
    QList<QRectF> screens;
    std::optional<QRectF> expected;
  };
  const std::vector<ScreenCase> screens = {
      {"the larger overlap wins", {900, 10, 300, 10}, {left, right}, right},
      {"a tie keeps the first listed", {950, 10, 100, 10}, {right, left}, right},
      {"touching along an edge does not count", {1000, 10, 50, 10}, {left}, std::nullopt},
      {"off every screen", {5000, 5000, 10, 10}, {left, right}, std::nullopt},
      {"no screens", {10, 10, 10, 10}, {}, std::nullopt},
  };
  for (const ScreenCase& c : screens) EXPECT_EQ(MonitorAnchor::screen(c.rect, c.screens), c.expected) << c.why;
}

TEST(MonitorPlacement, DockingReEvaluationAndRemap) {
  const QRectF spine(100, 200, 40, 300);
  struct DockCase {
    const char* why;
    OpenDirection direction;
    CrossAnchor anchor;
    QRectF expected;
  };
  const std::vector<DockCase> docks = {
      {"left reaches leftward from the right edge, top flush", OpenDirection::left, CrossAnchor::top, {-60, 400, 200, 100}},
      {"right keeps the left edges, bottom flush", OpenDirection::right, CrossAnchor::bottom, {100, 200, 200, 100}},
      {"up with top: the anchor wins on its axis", OpenDirection::up, CrossAnchor::top, {100, 400, 200, 100}},
      {"down with right", OpenDirection::down, CrossAnchor::right, {-60, 400, 200, 100}},
  };
  for (const DockCase& c : docks)
    EXPECT_EQ(MonitorPlacement::dock({200, 100}, spine, c.direction, c.anchor), c.expected) << c.why;

  using O = MonitorOrientation;
  struct EvalCase {
    const char* why;
    QRectF spine;
    MonitorOrientation orientation;
    OpenDirection direction;
    CrossAnchor anchor;
  };
  const std::vector<EvalCase> evaluations = {
      {"centred upright", {480, 380, 40, 40}, O::vertical, OpenDirection::left, CrossAnchor::top},
      {"centred flat", {480, 380, 40, 40}, O::horizontal, OpenDirection::down, CrossAnchor::right},
      {"one point left of centre", {479, 380, 40, 40}, O::vertical, OpenDirection::right, CrossAnchor::top},
      {"lower left, upright", {0, 0, 40, 300}, O::vertical, OpenDirection::right, CrossAnchor::bottom},
      {"top right, flat", {700, 760, 300, 40}, O::horizontal, OpenDirection::down, CrossAnchor::right},
      {"bottom left, flat", {0, 0, 300, 40}, O::horizontal, OpenDirection::up, CrossAnchor::left},
  };
  for (const EvalCase& c : evaluations)
    EXPECT_EQ(MonitorPlacement::evaluate(c.spine, kScreen, c.orientation), std::make_pair(c.direction, c.anchor)) << c.why;

  const QRectF target(2000, 100, 500, 400);
  EXPECT_EQ(MonitorPlacement::remap({500, 400, 40, 40}, kScreen, target), QRectF(2250, 300, 40, 40)) << "relative place kept";
  EXPECT_EQ(MonitorPlacement::remap({500, 400, 40, 40}, QRectF(0, 0, 0, 800), target), QRectF(2000, 100, 40, 40))
      << "a recorded screen without width gives the lower left corner";
  EXPECT_EQ(MonitorPlacement::remap({990, 790, 40, 40}, kScreen, target), QRectF(2460, 460, 40, 40)) << "then clamped";
  EXPECT_EQ(MonitorPlacement::remap({990, 790, 40, 40}, std::nullopt, target), QRectF(2000, 100, 40, 40));
}

TEST(MonitorOrientation, OnlyHorizontalExactlyReadsAsHorizontal) {
  EXPECT_EQ(MonitorOrientations::read(QJsonValue("horizontal")), MonitorOrientation::horizontal);
  for (const QJsonValue& other : {QJsonValue("Horizontal"), QJsonValue("HORIZONTAL"), QJsonValue("sideways"), QJsonValue(""),
                                  QJsonValue(1), QJsonValue(QJsonValue::Null), QJsonValue(QJsonValue::Undefined)})
    EXPECT_EQ(MonitorOrientations::read(other), MonitorOrientation::vertical);
  EXPECT_EQ(OpenDirections::kRaw.find(std::string_view("up")), OpenDirection::up);
  EXPECT_EQ(OpenDirections::kRaw.find(std::string_view("Up")), std::nullopt);
  EXPECT_EQ(CrossAnchors::kRaw.find(std::string_view("bottom")), CrossAnchor::bottom);
  EXPECT_EQ(CrossAnchors::kRaw.find(std::string_view("middle")), std::nullopt);
}

}  // namespace
