// The grid's two-pass plan: insets scale with the first plan's card, every layout and density
// gives at least one column that fits the container, and cards are placed row by row.
#include <gtest/gtest.h>

#include "cockpit/view/cockpit_grid_geometry.h"

using namespace CockpitGridGeometry;

TEST(CockpitGridGeometryTest, InsetsFollowTheFirstCardJustAboveSixThousandths) {
  const struct {
    double length;
    double inset;
  } rows[] = {{500, 4}, {200, 2}, {0, 2}, {-30, 2}, {333.4, 3}, {1000, 7}};
  for (const auto& row : rows) EXPECT_EQ(inset(row.length), row.inset) << row.length;
}

TEST(CockpitGridGeometryTest, EveryLayoutAndDensityFitsAtThreeSizes) {
  for (const QSizeF size : {QSizeF(300, 200), QSizeF(1148, 600), QSizeF(1888, 980)}) {
    for (CockpitLayout layout : CockpitGrid::allLayouts) {
      for (CockpitDensity density : CockpitGrid::allDensities) {
        const Layout computed = compute(layout, density, size);
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height())
                         .arg(CockpitGrid::rawValue(layout)).arg(CockpitGrid::rawValue(density)).toStdString());
        EXPECT_GE(computed.plan.columns, 1);
        EXPECT_EQ(computed.horizontalInset, inset(computed.firstCardWidth));
        const QRectF last = cardFrame(computed, computed.plan.columns - 1, size.width());
        EXPECT_LE(last.right(), size.width() - computed.horizontalInset + 0.5) << "the last column fits";
        EXPECT_GE(cardFrame(computed, 0, size.width()).left(), computed.horizontalInset - 0.5);
      }
    }
  }
}

TEST(CockpitGridGeometryTest, CardsFillRowsInOrder) {
  Layout layout;
  layout.plan = {2, 100, 200};
  layout.horizontalInset = 4;
  layout.verticalInset = 3;
  EXPECT_EQ(cardFrame(layout, 0, 420), QRectF(4, 3, 200, 100));
  EXPECT_EQ(cardFrame(layout, 1, 420), QRectF(216, 3, 200, 100));
  EXPECT_EQ(cardFrame(layout, 2, 420), QRectF(4, 115, 200, 100));
  EXPECT_EQ(contentHeight(layout, 3), 3 + 100 + 12 + 100 + 3);
  EXPECT_EQ(contentHeight(layout, 0), 6);
}

TEST(CockpitGridGeometryTest, AutoScrollStepsStopAtTheLimits) {
  const ScrollSpan span{0, 0, 60};
  EXPECT_FALSE(podeRolar(span, Edge::top));
  EXPECT_TRUE(podeRolar(span, Edge::bottom));
  EXPECT_EQ(nextAutoScrollOffset(span, Edge::bottom, 0), 26);
  EXPECT_EQ(nextAutoScrollOffset(span, Edge::bottom, 52), 60);
  EXPECT_EQ(nextAutoScrollOffset(span, Edge::top, 10), 0);
  EXPECT_FALSE(podeRolar({60, 0, 60}, Edge::bottom));
  EXPECT_FALSE(podeRolar({0, 0, 0}, Edge::bottom)) << "content shorter than the view";
}
