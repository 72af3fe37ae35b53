// The workbench centre's "workbench_centre" diagnostic event: the page shown and, in screen
// coordinates, the centres of what a person clicks on it (project tiles, worktree tile heads with
// their status lines, the add and new-worktree buttons, the empty page's three starts, the grid's
// start buttons and the all-cards toggle), so that a desktop test can drive the running app.
//
// Main thread only. Writes one line per call and changes nothing on screen.
#pragma once

class QWidget;
class WorktreeWorkbenchView;

namespace WorktreeWorkbenchLog {

// Logs the centre as it is on screen now; `allCardsToggle` may be null.
void logCentre(const WorktreeWorkbenchView& view, const QWidget* allCardsToggle);

}  // namespace WorktreeWorkbenchLog
