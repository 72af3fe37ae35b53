#include "navigation/model/workbench_column_fit.h"

#include <algorithm>

namespace {

int shown(int width) { return width > 0 ? width + WorkbenchColumnFit::divider : 0; }

// Takes up to `excess` from `width`, never below the smaller of the minimum and `width`.
int narrowed(int width, int& excess) {
  const int floor = std::min(width, WorkbenchColumnFit::sideMinimum);
  const int taken = std::clamp(excess, 0, width - floor);
  excess -= taken;
  return width - taken;
}

}  // namespace

WorkbenchColumnFit WorkbenchColumnFit::fit(int rowWidth, int centreMinimum, int navigatorWanted, int rightWanted,
                                           bool rightCollapsed) {
  const int navigator = std::max(0, navigatorWanted);
  const int right = std::max(0, rightWanted);
  int over = shown(navigator) + shown(right) + centreMinimum - rowWidth;
  if (over <= 0) return {navigator, right};
  const int rightNarrowed = rightCollapsed ? right : narrowed(right, over);
  const int navigatorNarrowed = narrowed(navigator, over);
  if (over <= 0) return {navigatorNarrowed, rightNarrowed};
  // Without the right panel the navigator starts again from its stored width.
  over = shown(navigator) + centreMinimum - rowWidth;
  if (over <= 0) return {navigator, 0};
  const int alone = narrowed(navigator, over);
  return {over <= 0 ? alone : 0, 0};
}

int WorkbenchColumnFit::centre(int rowWidth) const {
  return std::max(0, rowWidth - shown(navigator) - shown(rightPanel));
}
