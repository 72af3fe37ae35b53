// The report's timing figures, model shares and group roll-ups.
#include <QHash>
#include <QSet>
#include <algorithm>

#include "report/activity_segmenter.h"
#include "report/report_builder.h"
#include "report/report_cost_tally.h"

namespace {

// Absent when an entry had turns but no cost; else the sum of the costs present.
struct CostTally {
  double sum = 0;
  bool missing = false;
  std::optional<double> value() const { return missing ? std::nullopt : std::optional<double>(sum); }
};

}  // namespace

namespace ReportBuilder {

ReportTotals metrics(ReportTotals into, const QList<SessionTimeline>& timelines,
                     const QList<ActivitySegment>& segments, const ReportCalendar& calendar) {
  QList<double> latencies;
  for (const SessionTimeline& timeline : timelines) latencies += ActivitySegmenter::humanLatencies(timeline);
  into.latencyCount = latencies.size();
  into.latencyP50 = ActivitySegmenter::percentile(latencies, 0.5);
  into.latencyP90 = ActivitySegmenter::percentile(latencies, 0.9);

  QList<ActivitySegment> blocks;
  QList<double> lengths;
  for (const ActivitySegment& segment : segments)
    if (segment.band == ReportBand::working) {
      blocks << segment;
      lengths << segment.length();
    }
  into.workBlocks = blocks.size();
  into.medianWorkBlock = ActivitySegmenter::percentile(lengths, 0.5);
  into.longestWorkBlock = lengths.isEmpty() ? std::nullopt : std::optional(*std::max_element(lengths.begin(), lengths.end()));
  into.firstWorkAt.reset();
  into.lastWorkAt.reset();
  for (const ActivitySegment& block : std::as_const(blocks)) {
    into.firstWorkAt = into.firstWorkAt ? std::min(*into.firstWorkAt, block.start) : block.start;
    into.lastWorkAt = into.lastWorkAt ? std::max(*into.lastWorkAt, block.end) : block.end;
  }

  // The map is visited in ascending hours and only a strictly busier hour replaces the chosen
  // one, so equally busy hours give the lowest.
  const QMap<int, double> byHour = ActivitySegmenter::workingByHour(blocks, calendar);
  std::optional<int> busiest;
  for (auto it = byHour.cbegin(); it != byHour.cend(); ++it)
    if (!busiest || it.value() > byHour.value(*busiest)) busiest = it.key();
  if (busiest) {
    into.busiestHour = *busiest;
    into.busiestHourWork = byHour.value(*busiest);
  }
  return into;
}

QList<ModelShare> modelShares(const QList<ReportRow>& rows, std::optional<double> totalCost) {
  QList<ModelShare> result;
  QHash<QString, qsizetype> byName;
  QList<CostTally> costs;
  qint64 allTurns = 0;
  for (const ReportRow& row : rows)
    for (const SessionSlice& entry : row.models) {
      auto found = byName.constFind(entry.label);
      if (found == byName.cend()) {
        found = byName.insert(entry.label, result.size());
        result << ModelShare{entry.label, 0, 0, std::nullopt, 0, std::nullopt};
        costs << CostTally{};
      }
      result[*found].turns += entry.turns;
      result[*found].tokens += entry.tokens;
      if (entry.cost)
        costs[*found].sum += *entry.cost;
      else
        costs[*found].missing = true;
      allTurns += entry.turns;
    }
  if (allTurns <= 0) return {};
  for (qsizetype i = 0; i < result.size(); ++i) {
    ModelShare& share = result[i];
    share.cost = costs[i].value();
    share.turnShare = static_cast<double>(share.turns) / static_cast<double>(allTurns);
    if (totalCost && share.cost) share.costShare = *totalCost > 0 ? *share.cost / *totalCost : 0;
  }
  std::stable_sort(result.begin(), result.end(), [](const ModelShare& a, const ModelShare& b) { return a.turns > b.turns; });
  return result;
}

QList<GroupRollup> groupRollups(const QList<ReportRow>& rows, double agentHours) {
  QList<GroupRollup> result;
  QHash<QString, qsizetype> byKey;
  QList<ReportCostTally> costs;
  for (const ReportRow& row : rows) {
    const QString key = row.group ? row.group->id : GroupRollup::kUngroupedId.toString();
    auto found = byKey.constFind(key);
    if (found == byKey.cend()) {
      found = byKey.insert(key, result.size());
      result << GroupRollup{row.group, 0, 0, 0, 0, std::nullopt, 0};
      costs << ReportCostTally{};
    }
    GroupRollup& rollup = result[*found];
    ++rollup.sessions;
    if (row.timeline) {
      rollup.working += row.timeline->total(ReportBand::working);
      rollup.awaitingHuman += row.timeline->total(ReportBand::awaitingHuman);
    }
    rollup.turns += row.turns;
    costs[*found].add(row);
  }
  for (qsizetype i = 0; i < result.size(); ++i) {
    result[i].cost = costs[i].value();
    result[i].workShare = agentHours > 0 ? result[i].working / agentHours : 0;
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const GroupRollup& a, const GroupRollup& b) { return a.working > b.working; });
  return result;
}

}  // namespace ReportBuilder
