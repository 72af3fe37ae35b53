#include "phone/mobile_monitor_geometry.h"

#include <gtest/gtest.h>

namespace {

using namespace MobileMonitorGeometry;

TEST(MobileMonitorGeometry, TheFirstFrameIsCentredInTheInsetAreaAndNeverLargerThanIt) {
  struct Case {
    const char* name;
    std::optional<QRectF> available;
    QRectF expected;
  };
  const Case cases[] = {
      {"a 1440 x 900 screen", QRectF(0, 0, 1440, 900), QRectF(310, 210, 820, 480)},
      {"a screen smaller than the panel", QRectF(0, 0, 700, 450), QRectF(12, 12, 676, 426)},
      {"no screen: the 1440 x 900 stand-in", std::nullopt, QRectF(310, 210, 820, 480)},
      {"a second screen to the right, below a panel", QRectF(1920, 24, 1280, 1000),
       QRectF(1920 + 640 - 410, 24 + 500 - 240, 820, 480)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(centred(QSizeF(kDefaultWidth, kDefaultHeight), usableArea(c.available)), c.expected) << c.name;
}

TEST(MobileMonitorGeometry, AGripDragKeepsTheTopLeftCornerWithinTheMinimumAndTheArea) {
  const QRectF area = usableArea(QRectF(0, 0, 1440, 900));  // 12, 12, 1416 x 876
  const QRectF start(310, 210, 820, 480);
  const QPointF press(1125, 685);
  struct Case {
    const char* name;
    QPointF by;
    QRectF expected;
  };
  const Case cases[] = {
      {"right 100 and down 50", {100, 50}, QRectF(310, 210, 920, 530)},
      {"600 to the left: the minimum width", {-600, 0}, QRectF(310, 210, 280, 480)},
      {"200 up: the minimum height, the bottom edge rises by 80", {0, -200}, QRectF(310, 210, 820, 400)},
      // Growing past the area's bottom-right keeps the size the drag asks for as long as it fits,
      // and moves the frame back inside.
      {"past the right edge", {2000, 0}, QRectF(12, 210, 1416, 480)},
      {"past the bottom edge", {0, 2000}, QRectF(310, 12, 820, 876)},
  };
  for (const Case& c : cases) {
    const QRectF frame = resized(start, press, press + c.by, area);
    EXPECT_EQ(frame, c.expected) << c.name;
    EXPECT_TRUE(area.contains(frame)) << c.name;
  }
}

TEST(MobileMonitorGeometry, AnAreaSmallerThanTheMinimumGivesItsOwnSize) {
  const QRectF area = usableArea(QRectF(0, 0, 260, 380));  // 236 x 356
  const QRectF frame = resized(QRectF(12, 12, 236, 356), QPointF(240, 360), QPointF(100, 100), area);
  EXPECT_EQ(frame, QRectF(12, 12, 236, 356));
}

TEST(MobileMonitorGeometry, AResetGivesTheDefaultSizeWithTheTopEdgeKept) {
  const QRectF big = usableArea(QRectF(0, 0, 1440, 900));
  EXPECT_EQ(reset(QRectF(100, 80, 300, 400), big), QRectF(100, 80, 820, 480));
  // Too far right: moved back inside, the top kept.
  EXPECT_EQ(reset(QRectF(1000, 80, 300, 400), big), QRectF(1428 - 820, 80, 820, 480));
  // Larger than the area: not shrunk, it lies on the area's left and bottom edges.
  const QRectF small = usableArea(QRectF(0, 0, 700, 450));
  EXPECT_EQ(reset(QRectF(40, 30, 300, 400), small), QRectF(12, 438 - 480, 820, 480));
}

}  // namespace
