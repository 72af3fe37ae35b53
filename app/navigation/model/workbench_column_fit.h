// How wide the workbench's side columns are shown in a row of a given width. The centre keeps
// its minimum; when the stored widths leave it less, the side columns give way in this order:
// the expanded right panel narrows to 220, the navigator narrows to 220, the right panel leaves
// the row, the navigator leaves the row. Nothing is stored: once the row is wide enough again the
// columns come back at their stored widths. A column stored narrower than 220 never narrows.
#pragma once

struct WorkbenchColumnFit {
  static constexpr int sideMinimum = 220;
  static constexpr int divider = 1;  // the hairline beside each shown side column

  int navigator = 0;   // 0: not shown
  int rightPanel = 0;  // 0: not shown

  // `rightWanted` is the panel's stored width while expanded, its rail's while collapsed (a
  // collapsed rail does not narrow).
  static WorkbenchColumnFit fit(int rowWidth, int centreMinimum, int navigatorWanted, int rightWanted,
                                bool rightCollapsed);
  int centre(int rowWidth) const;
  bool operator==(const WorkbenchColumnFit&) const = default;
};
