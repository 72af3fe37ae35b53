#include "usage/usage_aggregation.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>

#include "usage/local_zone_offsets.h"
#include "usage/project_labels.h"
#include "usage/turn_usage.h"
#include "usage/usage_pricing.h"
#include "usage/usage_window_reconstruction.h"

namespace UsageAggregation {
namespace {

using TurnUsage::addClamped;

struct ModelUsageTally {
  qint64 tokens = 0;
  double cost = 0;
  qint64 turns = 0;
};

struct DayUsageTally {
  qint64 tokens = 0;
  double cost = 0;
};

struct ProjectUsageTally {
  qint64 tokens = 0;
  double cost = 0;
  qint64 turns = 0;
  QSet<qint64> days;
  QHash<QString, ModelUsageTally> models;
};

void addTo(ModelUsageTally& m, const UsageTurn& t) {
  m.tokens = addClamped(m.tokens, t.tokens);
  m.cost += t.cost.value_or(0);
  m.turns += 1;
}

template <typename Slice>
void sortByCost(QList<Slice>& slices) {
  std::stable_sort(slices.begin(), slices.end(),
                   [](const Slice& a, const Slice& b) { return a.cost > b.cost; });
}

QList<UsageSlice> slicesOf(const QHash<QString, ModelUsageTally>& models) {
  QList<UsageSlice> slices;
  slices.reserve(models.size());
  for (auto it = models.constBegin(); it != models.constEnd(); ++it)
    slices.append({it.key(), it->tokens, it->cost, it->turns});
  sortByCost(slices);
  return slices;
}

}  // namespace

QList<UsageSessionBucket> buckets(const QList<SessionTally>& sessions) {
  struct Row {
    const char* label;
    qint64 low, high;
  };
  static constexpr Row rows[] = {{"1-10", 1, 10}, {"11-50", 11, 50}, {"51-200", 51, 200},
                                 {"200+", 201, std::numeric_limits<qint64>::max()}};
  QList<UsageSessionBucket> result;
  for (const Row& row : rows) {
    UsageSessionBucket b;
    b.label = QString::fromLatin1(row.label);
    qint64 prompt = 0;
    for (const SessionTally& s : sessions) {
      if (s.turns < row.low || s.turns > row.high) continue;
      b.sessions += 1;
      b.turns += s.turns;
      b.cost += s.cost;
      prompt = addClamped(prompt, s.prompt);
    }
    if (b.sessions == 0) continue;
    b.avgPromptPerTurn = b.turns >= 1 ? prompt / b.turns : 0;
    result.append(b);
  }
  return result;
}

UsageAggregates aggregate(const Input& input, ProjectLabels& labels) {
  UsageAggregates a;
  const std::vector<UsageTurnRecord>& turns = *input.turns;
  if (input.first >= turns.size()) return a;

  LocalZoneOffsets zone;
  QHash<QString, SessionTally> sessions;
  QHash<QString, ModelUsageTally> models;
  QHash<qint64, DayUsageTally> days;
  QHash<QString, ProjectUsageTally> projects;
  QHash<QString, QString> shortNames;
  std::vector<UsageWindowReconstruction::Point> points;
  points.reserve(turns.size() - input.first);
  qint64 hours[24] = {};
  bool hourSeen[24] = {};
  QHash<QString, qint64> efforts;

  for (std::size_t i = input.first; i < turns.size(); ++i) {
    const UsageTurnRecord& r = turns[i];
    const UsageTurn& t = r.turn;
    a.turns += 1;
    a.totalTokens = addClamped(a.totalTokens, t.tokens);
    a.totalOutput = addClamped(a.totalOutput, t.output);
    a.totalCacheRead = addClamped(a.totalCacheRead, t.cacheRead);
    a.cacheWrite5m = addClamped(a.cacheWrite5m, t.cacheWrite5m);
    a.cacheWrite1h = addClamped(a.cacheWrite1h, t.cacheWrite1h);
    if (t.effort) efforts[*t.effort] += 1;
    const double cost = t.cost.value_or(0);
    if (t.isSubagent) {
      a.subagentTurns += 1;
      a.subagentCost += cost;
    }
    const int hour = zone.hourOf(r.atMs);
    hours[hour] = addClamped(hours[hour], t.tokens);
    hourSeen[hour] = true;
    SessionTally& s = sessions[t.sessionId];
    s.turns += 1;
    s.cost += cost;
    s.prompt = addClamped(s.prompt, t.tokens - t.output);
    if (t.cost) a.totalCost += *t.cost;
    else a.unpricedTokens = addClamped(a.unpricedTokens, t.tokens);
    if (t.costWithoutCache) a.totalCostWithoutCache += *t.costWithoutCache;

    auto name = shortNames.constFind(t.model);
    if (name == shortNames.constEnd()) name = shortNames.insert(t.model, UsagePricing::shortName(t.model));
    addTo(models[*name], t);
    const qint64 day = zone.dayOf(r.atMs);
    DayUsageTally& d = days[day];
    d.tokens = addClamped(d.tokens, t.tokens);
    d.cost += cost;
    if (!t.projectPath.isEmpty()) {
      ProjectUsageTally& p = projects[labels.label(t.projectPath)];
      p.tokens = addClamped(p.tokens, t.tokens);
      p.cost += cost;
      p.turns += 1;
      p.days.insert(day);
      addTo(p.models[*name], t);
    }
    points.push_back({r.atMs, t.tokens});
  }

  a.sessions = sessions.size();
  for (int h = 0; h < 24; ++h)
    if (hourSeen[h]) a.byHour.insert(h, hours[h]);
  for (auto it = efforts.constBegin(); it != efforts.constEnd(); ++it) a.byEffort.insert(it.key(), *it);
  a.byModel = slicesOf(models);
  for (auto it = projects.constBegin(); it != projects.constEnd(); ++it)
    a.byProject.append({it.key(), it->tokens, it->cost, it->turns, qint64(it->days.size()), slicesOf(it->models)});
  sortByCost(a.byProject);
  QList<qint64> dayKeys = days.keys();
  std::sort(dayKeys.begin(), dayKeys.end());
  for (const qint64 day : dayKeys) {
    const DayUsageTally& d = days.value(day);
    a.daily.append({zone.startOfDay(day), d.tokens, d.cost});
    a.peakDayCost = std::max(a.peakDayCost, d.cost);
  }
  if (input.ceilingHits)
    for (const qint64 hit : *input.ceilingHits)
      if (!input.sinceMs || hit >= *input.sinceMs)
        a.quotaCeilingHits.append(QDateTime::fromMSecsSinceEpoch(hit, Qt::UTC));
  a.windows = UsageWindowReconstruction::closedWindows(points, input.windowsLimit, input.now);
  QList<SessionTally> tallies = sessions.values();
  for (const SessionTally& s : tallies) a.longestSessionTurns = std::max(a.longestSessionTurns, s.turns);
  a.sessionBuckets = buckets(tallies);
  return a;
}

}  // namespace UsageAggregation
