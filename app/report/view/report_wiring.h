// The cockpit window's Report tab page: made the first time the tab is chosen, it keeps the
// window's one report store over the cockpit's activity recorder (or one of its own on the default
// folder that only reads), the usage history, the cockpit's live sessions, the usage store and the
// work groups (which outlive every page).
// Main thread only.
#pragma once

#include <QWidget>
#include <functional>

class LiveMatching;
class UsageStore;
class WorkGroupStore;

namespace ReportWiring {

// A page maker for the tab; `usage` may be absent (no history, no diagnostics).
std::function<QWidget*(QWidget* parent)> pageMaker(LiveMatching& live, UsageStore* usage, WorkGroupStore& groups);

}  // namespace ReportWiring
