#include "usage/usage_aggregation.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "usage/local_zone_offsets.h"
#include "usage/project_labels.h"
#include "transcripts/turn_usage.h"
#include "transcripts/usage_pricing.h"
#include "usage/usage_window_reconstruction.h"

namespace UsageAggregation {
namespace {

using TurnUsage::addClamped;

struct ModelUsageTally {
  qint64 tokens = 0;
  double cost = 0;
  qint64 turns = 0;
  bool unpriced = false;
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
  qint64 lastDay = std::numeric_limits<qint64>::min();
  std::vector<std::pair<int, ModelUsageTally>> models;  // by model row, in the order first met
};

void addTo(ModelUsageTally& m, const UsageTurn& t) {
  m.tokens = addClamped(m.tokens, t.tokens);
  m.cost += t.cost.value_or(0);
  m.turns += 1;
  if (!t.cost) m.unpriced = true;
}

// An index that is not set yet.
struct RowIndex {
  int row = -1;
};

// Tallies keyed by a text, each found first by the text's storage: the scanner keeps one copy of
// each repeated text (session, model, folder), so nearly every turn's look-up compares a pointer
// instead of hashing the text; a text met through another copy is found by value. Rows keep the
// order their keys were first met, so a hash table filled from them in that order is the one a
// turn-by-turn fill makes, and iterates (and sums) alike.
template <typename T>
class TextTallies {
 public:
  // `key` must outlive the tallies (a turn's own text): its storage is remembered.
  int indexOf(const QString& key) {
    const Storage storage{key.constData(), key.size()};
    if (storage == last_) return lastRow_;
    auto known = byStorage_.find(storage);
    if (known == byStorage_.end()) known = byStorage_.emplace(storage, indexOfValue(key)).first;
    last_ = storage;
    lastRow_ = known->second;
    return lastRow_;
  }
  // Any key, found by value alone.
  int indexOfValue(const QString& key) {
    auto byValue = byValue_.constFind(key);
    if (byValue == byValue_.constEnd()) {
      byValue = byValue_.insert(key, int(rows_.size()));
      rows_.push_back({key, T{}});
    }
    return *byValue;
  }
  T& operator[](const QString& key) { return rows_[std::size_t(indexOf(key))].second; }
  T& at(int row) { return rows_[std::size_t(row)].second; }
  const QString& key(int row) const { return rows_[std::size_t(row)].first; }
  const std::vector<std::pair<QString, T>>& rows() const { return rows_; }
  // The rows as the hash table a fill in turn order makes.
  QHash<QString, T> table() const {
    QHash<QString, T> hash;
    for (const auto& [key, value] : rows_) hash.insert(key, value);
    return hash;
  }

 private:
  struct Storage {
    const QChar* data = nullptr;
    qsizetype size = -1;
    bool operator==(const Storage&) const = default;
  };
  struct StorageHash {
    std::size_t operator()(const Storage& s) const {
      return std::hash<const void*>{}(s.data) ^ (std::size_t(s.size) * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<Storage, int, StorageHash> byStorage_;
  QHash<QString, int> byValue_;
  std::vector<std::pair<QString, T>> rows_;
  Storage last_;
  int lastRow_ = -1;
};

template <typename Slice>
void sortByCost(QList<Slice>& slices) {
  std::stable_sort(slices.begin(), slices.end(),
                   [](const Slice& a, const Slice& b) { return a.cost > b.cost; });
}

QList<UsageSlice> slicesOf(const QHash<QString, ModelUsageTally>& models) {
  QList<UsageSlice> slices;
  slices.reserve(models.size());
  for (auto it = models.constBegin(); it != models.constEnd(); ++it)
    slices.append({it.key(), it->tokens, it->cost, it->turns, it->unpriced});
  sortByCost(slices);
  return slices;
}

ModelUsageTally& projectModel(ProjectUsageTally& p, int model) {
  for (auto& [row, tally] : p.models)
    if (row == model) return tally;
  return p.models.emplace_back(model, ModelUsageTally{}).second;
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
  TextTallies<SessionTally> sessionTallies;
  TextTallies<ModelUsageTally> modelTallies;  // by short name
  TextTallies<RowIndex> modelRows;            // canonical id -> its row in modelTallies
  TextTallies<ProjectUsageTally> projectTallies;  // by label
  TextTallies<RowIndex> projectRows;              // folder -> its row in projectTallies
  TextTallies<qint64> effortCounts;
  QHash<qint64, DayUsageTally> days;
  qint64 lastDay = std::numeric_limits<qint64>::min();
  DayUsageTally* lastDayTally = nullptr;
  std::vector<UsageWindowReconstruction::Point> points;
  points.reserve(turns.size() - input.first);
  qint64 hours[24] = {};
  bool hourSeen[24] = {};

  for (std::size_t i = input.first; i < turns.size(); ++i) {
    const UsageTurnRecord& r = turns[i];
    const UsageTurn& t = r.turn;
    a.turns += 1;
    a.totalTokens = addClamped(a.totalTokens, t.tokens);
    a.totalOutput = addClamped(a.totalOutput, t.output);
    a.totalCacheRead = addClamped(a.totalCacheRead, t.cacheRead);
    a.cacheWrite5m = addClamped(a.cacheWrite5m, t.cacheWrite5m);
    a.cacheWrite1h = addClamped(a.cacheWrite1h, t.cacheWrite1h);
    if (t.effort) effortCounts[t.effort.text()] += 1;
    const double cost = t.cost.value_or(0);
    if (t.isSubagent) {
      a.subagentTurns += 1;
      a.subagentCost += cost;
    }
    const int hour = zone.hourOf(t.atMs);
    hours[hour] = addClamped(hours[hour], t.tokens);
    hourSeen[hour] = true;
    SessionTally& s = sessionTallies[t.sessionId.text()];
    s.turns += 1;
    s.cost += cost;
    s.prompt = addClamped(s.prompt, t.tokens - t.output);
    if (t.cost) a.totalCost += *t.cost;
    else a.unpricedTokens = addClamped(a.unpricedTokens, t.tokens);
    if (t.costWithoutCache) a.totalCostWithoutCache += *t.costWithoutCache;

    RowIndex& model = modelRows[t.model.text()];
    if (model.row < 0) model.row = modelTallies.indexOfValue(UsagePricing::shortName(t.model.text()));
    addTo(modelTallies.at(model.row), t);
    const qint64 day = zone.dayOf(t.atMs);
    if (day != lastDay || !lastDayTally) {
      lastDayTally = &days[day];
      lastDay = day;
    }
    lastDayTally->tokens = addClamped(lastDayTally->tokens, t.tokens);
    lastDayTally->cost += cost;
    if (!t.projectPath.isEmpty()) {
      RowIndex& project = projectRows[t.projectPath.text()];
      if (project.row < 0) project.row = projectTallies.indexOfValue(labels.label(t.projectPath.text()));
      ProjectUsageTally& p = projectTallies.at(project.row);
      p.tokens = addClamped(p.tokens, t.tokens);
      p.cost += cost;
      p.turns += 1;
      if (day != p.lastDay) {
        p.days.insert(day);
        p.lastDay = day;
      }
      addTo(projectModel(p, model.row), t);
    }
    points.push_back({t.atMs, t.tokens});
  }

  const QHash<QString, SessionTally> sessions = sessionTallies.table();
  for (const auto& [effort, count] : effortCounts.rows()) a.byEffort.insert(effort, count);
  a.byModel = slicesOf(modelTallies.table());
  QHash<QString, ProjectUsageTally> projects;
  for (const auto& [label, p] : projectTallies.rows()) projects.insert(label, p);
  for (auto it = projects.constBegin(); it != projects.constEnd(); ++it) {
    QHash<QString, ModelUsageTally> models;
    for (const auto& [row, tally] : it->models) models.insert(modelTallies.key(row), tally);
    a.byProject.append({it.key(), it->tokens, it->cost, it->turns, qint64(it->days.size()), slicesOf(models)});
  }
  sortByCost(a.byProject);
  a.sessions = sessions.size();
  for (int h = 0; h < 24; ++h)
    if (hourSeen[h]) a.byHour.insert(h, hours[h]);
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
