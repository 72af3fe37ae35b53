// The "teams_sidebar" event of the debug log: the shown width, the filter, where the header's
// buttons and the resize handle sit on the screen, and each line's key with its centre, count,
// selection and text. Desktop tests read it to find what to click; it is written only when it
// differs from the last one written, so reloads that change nothing add no line.
//
// Main thread only.
#pragma once

#include <QString>

#include "kit/debug_log.h"

class GroupSidebar;

class TeamsSidebarLog {
 public:
  void write(const GroupSidebar& sidebar);
  static DebugLog::Fields fields(const GroupSidebar& sidebar);

 private:
  DebugLog::Fields last_;
};
