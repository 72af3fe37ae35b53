// The Report tab's figure sections, each built once for a report: the overview's eight cards,
// the day timelines with their legend, the window dead time with its histogram and plan advice,
// and the insights with their lists of projects, skills and agents. Main thread only.
#pragma once

#include "report/report_calendar.h"
#include "report/report_snapshot.h"

class QWidget;

namespace ReportFigureSections {

QWidget* kpis(const ReportSnapshot& snapshot, QWidget* parent);
QWidget* timelineSection(const ReportSnapshot& snapshot, const ReportCalendar& calendar, QWidget* parent);
QWidget* windowDeadTimeSection(const ReportTotals& totals, QWidget* parent);
QWidget* insightsSection(const ReportSnapshot& snapshot, QWidget* parent);

}  // namespace ReportFigureSections
