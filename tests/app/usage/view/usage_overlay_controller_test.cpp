#include <gtest/gtest.h>

#include "usage/view/usage_overlay_controller.h"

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
