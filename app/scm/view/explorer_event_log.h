// The debug-log event of the explorer, for the desktop tests that drive the running app:
// "explorer_panel" with the centre of each shown row on screen and what it shows, the sections as
// "section:<name>" = "x,y|open or closed|primary or other|altered count", the entries as
// "entry:<path below the worktree>" = "x,y|letter or -", and the centres of the activity bar's
// route buttons. Main thread.
#pragma once

class ProjectExplorerView;

namespace ExplorerEventLog {

void panel(const ProjectExplorerView& view);

}  // namespace ExplorerEventLog
