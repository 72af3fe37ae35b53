#include "report/report_builder.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

#include "report/activity_segmenter.h"
#include "report/report_cost_tally.h"
#include "report/report_rows.h"
#include "report/window_dead_time_windows.h"
#include "alerts/alert_channels.h"

namespace {

double builderSeconds(const QDateTime& moment) { return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0; }

template <typename Keep>
ReportCostTally costOf(const QList<ReportRow>& rows, Keep keep) {
  ReportCostTally tally;
  for (const ReportRow& row : rows)
    if (keep(row)) tally.add(row);
  return tally;
}

// The timelines of step "timelines in range": each cut to the range, a later one of the same
// session replacing an earlier one, those left empty dropped.
QHash<QString, SessionTimeline> timelinesInRange(const QList<SessionTimeline>& timelines, const DateInterval& range) {
  QHash<QString, SessionTimeline> inRange;
  for (const SessionTimeline& timeline : timelines) {
    QList<ActivitySegment> cut = ActivitySegmenter::clip(timeline.segments, range);
    if (!cut.isEmpty()) inRange.insert(timeline.sessionId, SessionTimeline{timeline.sessionId, std::move(cut)});
  }
  return inRange;
}

QHash<QString, ReportRows::Decisions> decisionsInRange(const QList<DecisionBlock>& blocks, const DateInterval& range) {
  QHash<QString, ReportRows::Decisions> bySession;
  for (const DecisionBlock& block : blocks) {
    const auto overlap = ReportBuilder::intersect({block.start, std::max(block.start, block.end)}, range);
    if (!overlap) continue;
    ReportRows::Decisions& d = bySession[block.sessionId];
    ++d.count;
    d.seconds += overlap->duration();
  }
  return bySession;
}

void fillBuilderTotals(ReportTotals& t, const QList<ReportRow>& rows, const QList<SessionTimeline>& timelines,
                       const SegmentedActivity& activity, const DateInterval& range) {
  for (const SessionTimeline& timeline : timelines) {
    t.agentHours += timeline.total(ReportBand::working);
    t.awaitingHuman += timeline.total(ReportBand::awaitingHuman);
    t.idle += timeline.total(ReportBand::idle);
    t.unobserved += timeline.total(ReportBand::unobserved);
  }
  t.wallWorking = ActivitySegmenter::total(ActivitySegmenter::wallClock(timelines, ReportBand::working));
  t.cockpitOpen = ActivitySegmenter::total(ReportBuilder::clipAll(activity.cockpitOpen, range));
  t.cockpitFocus = ActivitySegmenter::total(ReportBuilder::clipAll(activity.cockpitFocus, range));
  t.sessions = rows.size();
  t.measuredSessions = timelines.size();
  for (const ReportRow& row : rows) {
    t.turns += row.turns;
    t.decisions += row.decisions;
    t.decisionTime += row.decisionTime;
  }
  const ReportCostTally all = costOf(rows, [](const ReportRow&) { return true; });
  t.cost = all.value();
  t.unpricedTokens = all.unpricedTokens;
  t.measuredCost = costOf(rows, [](const ReportRow& row) { return row.timeline.has_value(); }).value();
}

// Working time of each row's skills or subagents, apportioned by the entries' turns.
QList<std::pair<QString, double>> apportioned(const QList<ReportRow>& rows, QList<SessionSlice> ReportRow::* slices) {
  QList<std::pair<QString, double>> pairs;
  for (const ReportRow& row : rows) {
    const double working = row.workingTime();
    for (const SessionSlice& slice : row.*slices)
      pairs.append({slice.label, row.turns > 0 ? static_cast<double>(slice.turns) * working / static_cast<double>(row.turns) : 0.0});
  }
  return pairs;
}

// The dead time after each closed window of the range, against every session's activity in it.
QList<WindowDeadTime> deadTimeOfRange(const SegmentedActivity& activity, const QList<SessionSummary>& summaries,
                                      const QList<UsageWindow>& closedWindows, const DateInterval& range) {
  QList<ActivitySegment> all;
  for (const SessionTimeline& timeline : activity.timelines) all += ActivitySegmenter::clip(timeline.segments, range);
  const QString systemDir = AlertChannels::systemSessionsDir();
  QSet<QString> system;
  for (const SessionSummary& summary : summaries)
    if (summary.cwd.startsWith(systemDir)) system.insert(summary.sessionId);
  QList<UsageWindow> windows;
  for (const UsageWindow& window : closedWindows)
    if (range.contains(builderSeconds(window.end))) windows << window;
  return WindowDeadTimeAnalysis::windows(windows, all, system);
}

}  // namespace

namespace ReportBuilder {

ReportSnapshot build(const ActivityEvents& events, const QList<SessionSummary>& summaries,
                     const QHash<QString, GroupTag>& groups, const QHash<QString, QString>& liveNames,
                     const ReportFilters& filters, const TimeboxSpec& timebox, ReportCalendar calendar, double now,
                     const QList<UsageWindow>& closedWindows, qint64 quotaCeilingHits,
                     const std::optional<QuotaDiagnostics>& diagnostics) {
  ReportSnapshot snapshot;
  const DateInterval range = filters.range(now);
  snapshot.range = range;

  const double until = range.end < now ? range.end : now;
  const SegmentedActivity activity = ActivitySegmenter::segment(events, ActivityRules{timebox.abandonAfter}, until);
  snapshot.observedSince = activity.observedSince;

  const QHash<QString, SessionTimeline> timelines = timelinesInRange(activity.timelines, range);
  snapshot.gaps = clipAll(activity.gaps, range);

  const ReportRows::Sources sources{summaries, timelines, decisionsInRange(activity.decisionBlocks, range), groups,
                                    liveNames, activity.names, range};
  const QList<ReportRow> allRows = ReportRows::rows(sources, activity.timelines, activity.unscoped);
  snapshot.projects = ReportRows::distinctSorted(allRows, [](const ReportRow& row, QStringList& out) {
    if (!row.project.isEmpty()) out << row.project;
  });
  snapshot.modelNames = ReportRows::distinctSorted(allRows, [](const ReportRow& row, QStringList& out) {
    for (const SessionSlice& model : row.models) out << model.label;
  });
  for (const ReportRow& row : allRows)
    if (matches(row, filters)) snapshot.rows << row;
  ReportRows::sortRows(snapshot.rows);
  if (filters.showUnscoped) snapshot.outOfScope = ReportRows::outOfScope(sources, activity.unscoped, filters);

  QList<SessionTimeline> rowTimelines;
  for (const ReportRow& row : std::as_const(snapshot.rows))
    if (row.timeline) {
      rowTimelines << *row.timeline;
      snapshot.segments += row.timeline->segments;
    }

  ReportTotals& totals = snapshot.totals;
  fillBuilderTotals(totals, snapshot.rows, rowTimelines, activity, range);

  snapshot.models = modelShares(snapshot.rows, totals.cost);
  snapshot.groups = groupRollups(snapshot.rows, totals.agentHours);
  QList<std::pair<QString, double>> projectPairs;
  for (const ReportRow& row : std::as_const(snapshot.rows)) projectPairs.append({row.project, row.workingTime()});
  snapshot.projectShares = shares(projectPairs, totals.agentHours);
  snapshot.skills = shares(apportioned(snapshot.rows, &ReportRow::skills), totals.agentHours);
  snapshot.agents = shares(apportioned(snapshot.rows, &ReportRow::agents), totals.agentHours);

  totals = metrics(totals, rowTimelines, snapshot.segments, calendar);

  const QList<WindowDeadTime> deadTime = deadTimeOfRange(activity, summaries, closedWindows, range);
  totals.quotaCeilingHits = quotaCeilingHits;
  totals.deadTimeMedian = WindowDeadTimeAnalysis::median(deadTime);
  totals.deadTimeHistogram = WindowDeadTimeAnalysis::histogram(deadTime);
  totals.planAdvice = WindowDeadTimeAnalysis::advice(quotaCeilingHits, totals.deadTimeMedian, diagnostics);

  snapshot.days = days(snapshot.segments, clipAll(activity.cockpitOpen, range), snapshot.gaps, range, timebox,
                       calendar, deadTime);
  QList<double> utilizations;
  double dayWorking = 0;
  for (const ReportDay& day : std::as_const(snapshot.days)) {
    if (day.windowUtilization) utilizations << *day.windowUtilization;
    dayWorking += day.total(ReportBand::working);
  }
  totals.windowUtilizationMedian = ActivitySegmenter::percentile(utilizations, 0.5);
  const double outside = totals.agentHours - dayWorking;
  snapshot.workingOutsideTimebox = std::isnan(outside) ? 0 : std::max(0.0, outside);
  return snapshot;
}

QList<ReportShare> shares(const QList<std::pair<QString, double>>& pairs, double total) {
  QList<ReportShare> result;
  QHash<QString, qsizetype> byLabel;
  for (const auto& [label, value] : pairs) {
    if (label.isEmpty() || !(value > 0)) continue;
    const auto found = byLabel.constFind(label);
    if (found != byLabel.cend()) {
      result[*found].value += value;
    } else {
      byLabel.insert(label, result.size());
      result << ReportShare{label, value, 0};
    }
  }
  for (ReportShare& share : result) share.share = total > 0 ? share.value / total : 0;
  std::stable_sort(result.begin(), result.end(), [](const ReportShare& a, const ReportShare& b) { return a.value > b.value; });
  return result;
}

}  // namespace ReportBuilder
