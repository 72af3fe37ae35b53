// The side columns giving way to the centre's minimum, in their order, and coming back whole.
#include <gtest/gtest.h>

#include "navigation/model/workbench_column_fit.h"

TEST(WorkbenchColumnFitTest, SideColumnsGiveWayInOrderAndTheCentreKeepsItsMinimum) {
  // Centre minimum 400 throughout; the two hairlines take 1 point each beside a shown column.
  struct Case {
    const char* name;
    int row, navigator, right;
    bool rightCollapsed;
    WorkbenchColumnFit expected;
  };
  const Case cases[] = {
      {"room for all", 1400, 260, 300, false, {260, 300}},
      {"exactly enough", 962, 260, 300, false, {260, 300}},
      {"one short: the right panel narrows first", 961, 260, 300, false, {260, 299}},
      {"the right panel stops at 220, then the navigator", 850, 260, 300, false, {228, 220}},
      {"both at 220", 842, 260, 300, false, {220, 220}},
      {"no room for both: the right panel goes, the navigator is whole again", 841, 260, 300, false, {260, 0}},
      {"then the navigator narrows", 650, 260, 300, false, {249, 0}},
      {"then it goes too", 620, 260, 300, false, {0, 0}},
      {"the narrowest window", 520, 260, 300, false, {0, 0}},
      {"a collapsed rail does not narrow", 700, 300, 28, true, {270, 28}},
      {"a column stored under 220 keeps its width", 800, 150, 300, false, {150, 248}},
      {"a row narrower than the centre", 300, 260, 300, false, {0, 0}},
  };
  for (const Case& c : cases) {
    const WorkbenchColumnFit fit = WorkbenchColumnFit::fit(c.row, 400, c.navigator, c.right, c.rightCollapsed);
    EXPECT_EQ(fit.navigator, c.expected.navigator) << c.name;
    EXPECT_EQ(fit.rightPanel, c.expected.rightPanel) << c.name;
    const int sides = (fit.navigator ? fit.navigator + 1 : 0) + (fit.rightPanel ? fit.rightPanel + 1 : 0);
    EXPECT_EQ(fit.centre(c.row) + sides, std::max(c.row, sides)) << c.name << ": the row is filled";
    if (c.row >= 400) {
      EXPECT_GE(fit.centre(c.row), 400) << c.name;
    }
  }
}
