// Builds one activity report: the log's records segmented and cut to the range, each session's
// activity joined with its usage, filtered and searched, then the totals, shares, roll-ups, days
// and the dead time after usage-window resets. Pure computation over its arguments (its one
// effect is creating the system-sessions folder); it may run on several threads at once.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "catalog/session_summary.h"
#include "report/activity_events.h"
#include "report/group_rollup.h"
#include "report/group_tag.h"
#include "report/model_share.h"
#include "report/out_of_scope_row.h"
#include "report/report_calendar.h"
#include "report/report_day.h"
#include "report/report_filters.h"
#include "report/report_row.h"
#include "report/report_share.h"
#include "report/report_snapshot.h"
#include "report/report_totals.h"
#include "report/timebox_spec.h"
#include "usage/quota_diagnostics.h"
#include "usage/usage_window.h"
#include "usage/window_dead_time.h"

namespace ReportBuilder {


ReportSnapshot build(const ActivityEvents& events, const QList<SessionSummary>& summaries,
                     const QHash<QString, GroupTag>& groups, const QHash<QString, QString>& liveNames,
                     const ReportFilters& filters, const TimeboxSpec& timebox, ReportCalendar calendar, double now,
                     const QList<UsageWindow>& closedWindows, qint64 quotaCeilingHits,
                     const std::optional<QuotaDiagnostics>& diagnostics);

// The overlap of two intervals; none when they only touch or do not meet.
std::optional<DateInterval> intersect(const DateInterval& a, const DateInterval& b);
// Each interval's overlap with the range; those without one dropped, order kept.
QList<DateInterval> clipAll(const QList<DateInterval>& intervals, const DateInterval& range);
// Seconds per label (empty labels and values not above 0 skipped) with their share of `total`,
// larger first; equal values keep their first appearance.
QList<ReportShare> shares(const QList<std::pair<QString, double>>& pairs, double total);

// The row's title, project, folder, id, group name and model, skill and subagent labels.
QString haystack(const ReportRow& row);
bool matches(const ReportRow& row, const ReportFilters& filters);
bool matchesUnscoped(const OutOfScopeRow& row, const ReportFilters& filters);
// Every whitespace-separated token of the search, lowercased and composed, is in the lowercased,
// composed haystack. No token matches everything.
bool matchesSearch(const QString& haystack, const QString& search);

// The latency, work-block, busiest-hour and first and last work figures over the rows' timelines
// and their segments (cut to the range); every other field as passed.
ReportTotals metrics(ReportTotals into, const QList<SessionTimeline>& timelines,
                     const QList<ActivitySegment>& segments, const ReportCalendar& calendar);
// One entry per working day of the range whose box overlaps it, in calendar order; at most 400
// calendar days are walked.
QList<ReportDay> days(const QList<ActivitySegment>& segments, const QList<DateInterval>& cockpit,
                      const QList<DateInterval>& gaps, const DateInterval& range, const TimeboxSpec& timebox,
                      const ReportCalendar& calendar, const QList<WindowDeadTime>& deadTimeWindows);
// Usage per model display name over the rows, most turns first.
QList<ModelShare> modelShares(const QList<ReportRow>& rows, std::optional<double> totalCost);
// Activity and usage per work group (and of the rows without one), most working time first.
QList<GroupRollup> groupRollups(const QList<ReportRow>& rows, double agentHours);

}  // namespace ReportBuilder
