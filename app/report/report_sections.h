// Which parts the Report tab shows for a report: the empty state when nothing was ever recorded
// or nothing falls in the range, else the sections in their fixed order, each under its own rule
// (the figures, sessions and footer always; the others only with content). Pure; any thread.
#pragma once

#include <QStringList>

#include "report/report_snapshot.h"

namespace ReportSections {

// "neverRecorded", "emptyRange" or "report".
QString state(const ReportSnapshot& snapshot);
// The members shown, in order: kpis, timelineSection, windowDeadTimeSection, insightsSection,
// modelsSection, groupsSection, sessionsSection, outOfScopeSection, honestyFooter. Empty in the
// two empty states.
QStringList shown(const ReportSnapshot& snapshot);

bool showsDeadTime(const ReportTotals& totals);
bool showsInsights(const ReportTotals& totals);
// A histogram with at least one window.
bool showsHistogram(const ReportTotals& totals);

}  // namespace ReportSections
