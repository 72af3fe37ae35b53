#include "usage/quota_history_stats.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Seconds between 1970 and the 2001 reference date that the minute rounding counts from.
constexpr qint64 kReferenceOffset = 978'307'200;

QDateTime roundedToMinute(const QDateTime& date) {
  const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceOffset);
  const double minutes = std::round(seconds / 60.0);  // halves away from zero
  return QDateTime::fromSecsSinceEpoch(qint64(minutes) * 60 + kReferenceOffset, Qt::UTC);
}

int ceilingHits(const QList<QuotaSample>& samples) {
  int hits = 0;
  bool atCeiling = false;
  for (const QuotaSample& sample : samples) {
    if (!sample.session) continue;
    if (*sample.session >= QuotaHistoryStats::kCeiling) {
      if (!atCeiling) ++hits;
      atCeiling = true;
    } else {
      atCeiling = false;
    }
  }
  return hits;
}

}  // namespace

int QuotaHistoryStats::cyclesHittingCeiling() const {
  return int(std::count_if(closedCycles.cbegin(), closedCycles.cend(),
                           [](const QuotaCycle& cycle) { return cycle.peakPercent >= kCeiling; }));
}

std::optional<double> QuotaHistoryStats::averagePeak() const {
  if (closedCycles.isEmpty()) return std::nullopt;
  double sum = 0;
  for (const QuotaCycle& cycle : closedCycles) sum += cycle.peakPercent;
  return sum / double(closedCycles.size());
}

QuotaHistoryStats QuotaHistoryStats::from(const QList<QuotaSample>& samples, const QDateTime& now) {
  QuotaHistoryStats stats;
  if (samples.isEmpty()) return stats;
  stats.observedSince = samples.first().at;
  // Keyed by the exact reset time; the map keeps the cycles sorted by it.
  std::map<qint64, QuotaCycle> cycles;
  for (const QuotaSample& sample : samples) {
    if (!sample.weeklyResetsAt || !sample.weekly) continue;
    QuotaCycle& cycle = cycles[sample.weeklyResetsAt->toMSecsSinceEpoch()];
    if (cycle.samples == 0) {
      cycle.resetsAt = *sample.weeklyResetsAt;
      cycle.peakPercent = *sample.weekly;
    }
    cycle.peakPercent = std::max(cycle.peakPercent, *sample.weekly);
    cycle.lastPercent = *sample.weekly;
    ++cycle.samples;
  }
  for (auto& [key, cycle] : cycles) {
    cycle.isClosed = cycle.resetsAt <= now;
    if (cycle.isClosed) stats.closedCycles.append(cycle);
    else stats.currentCycle = cycle;  // the last open one wins
  }
  stats.sessionCeilingHits = ceilingHits(samples);
  return stats;
}

namespace QuotaSessionWindows {

QList<QuotaSessionWindow> windows(const QList<QuotaSample>& samples, int limit, const QDateTime& now) {
  std::map<qint64, QuotaSessionWindow> byMinute;
  for (const QuotaSample& sample : samples) {
    if (!sample.sessionResetsAt || !sample.session) continue;
    const QDateTime key = roundedToMinute(*sample.sessionResetsAt);
    auto [it, added] = byMinute.try_emplace(key.toSecsSinceEpoch(), QuotaSessionWindow{key, *sample.session, true});
    if (!added) it->second.peakPercent = std::max(it->second.peakPercent, *sample.session);
  }
  QList<QuotaSessionWindow> closed;
  for (const auto& [key, window] : byMinute)
    if (window.resetsAt <= now) closed.append(window);
  if (limit <= 0) return {};
  if (closed.size() > limit) closed = closed.mid(closed.size() - limit);
  return closed;
}

}  // namespace QuotaSessionWindows
