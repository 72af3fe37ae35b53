// The debug-log events of the source-control panel and its sheets, for the desktop tests that
// drive the running app: where the panel's rows and buttons are on screen, and each sheet's and
// confirmation's state when it loads or shows. Main thread.
#pragma once

class ConfirmationSheet;
class QDialog;
class QMenu;
class PullRequestSheet;
class SourceControlPanel;

namespace SourceControlEventLog {

// "source_control_panel": the centres of the shown rows' paths ("row:<path>") and badges
// ("badge:<path>"), each row's section ("area:<path>", as `SourceControlAreas::rawValue`), and of
// the header's and commit bar's buttons and the selection toolbar's icons that are shown; the
// worktree the header names, whether a git action runs, the length of the message in the box,
// and the commit bar's texts of why Commit is disabled and why the last commit failed.
void panel(const SourceControlPanel& panel);
// "source_control_row_menu", once a file row's context menu is on screen: the centre of each of
// its entries, by localisation key.
void rowMenuSoon(const QMenu& menu);
// "source_control_sheet": the sheet's object name, title, state, painted rows and close button.
void sheet(const QDialog& sheet);
void sheetClosed(const QDialog& sheet);
// "source_control_confirmation": its kind, message and the centre of its acting button.
void confirmation(const ConfirmationSheet& box);
// "pull_request_sheet": its branches, whether the banner shows, and where its title field and
// its Create and banner buttons are.
void pullRequestSheet(const PullRequestSheet& sheet);

}  // namespace SourceControlEventLog
