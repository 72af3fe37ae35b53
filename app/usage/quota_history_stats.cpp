#include "usage/quota_history_stats.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds between 1970 and the 2001 reference date that the minute rounding counts from.
constexpr qint64 kReferenceOffset = 978'307'200;

qint64 minuteKey(const QDateTime& date) {
  const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceOffset);
  return qint64(std::round(seconds / 60.0)) * 60 + kReferenceOffset;  // halves away from zero
}

QuotaHistoryIndex quotaIndexOf(const QList<QuotaSample>& samples) {
  QuotaHistoryIndex index;
  for (const QuotaSample& sample : samples) index.add(sample);
  return index;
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
  return quotaIndexOf(samples).stats(now);
}

namespace QuotaSessionWindows {

QList<QuotaSessionWindow> windows(const QList<QuotaSample>& samples, int limit, const QDateTime& now) {
  return quotaIndexOf(samples).windows(limit, now);
}

}  // namespace QuotaSessionWindows

void QuotaHistoryIndex::add(const QuotaSample& sample) {
  if (!first_) first_ = sample.at;
  if (sample.weeklyResetsAt && sample.weekly) {
    QuotaCycle& cycle = cycles_[sample.weeklyResetsAt->toMSecsSinceEpoch()];
    if (cycle.samples == 0) {
      cycle.resetsAt = *sample.weeklyResetsAt;
      cycle.peakPercent = *sample.weekly;
    }
    cycle.peakPercent = std::max(cycle.peakPercent, *sample.weekly);
    cycle.lastPercent = *sample.weekly;
    ++cycle.samples;
  }
  if (sample.sessionResetsAt && sample.session) {
    auto [it, added] = windowPeaks_.try_emplace(minuteKey(*sample.sessionResetsAt), *sample.session);
    if (!added) it->second = std::max(it->second, *sample.session);
  }
  // A hit is each rise to the ceiling; samples without a session percent neither add nor clear.
  if (sample.session) {
    const bool at = *sample.session >= QuotaHistoryStats::kCeiling;
    if (at && !atCeiling_) ++ceilingHits_;
    atCeiling_ = at;
  }
}

QuotaHistoryStats QuotaHistoryIndex::stats(const QDateTime& now) const {
  QuotaHistoryStats stats;
  if (!first_) return stats;
  stats.observedSince = first_;
  for (const auto& [key, kept] : cycles_) {
    QuotaCycle cycle = kept;
    cycle.isClosed = cycle.resetsAt <= now;
    if (cycle.isClosed) stats.closedCycles.append(cycle);
    else stats.currentCycle = cycle;  // the last open one wins
  }
  stats.sessionCeilingHits = ceilingHits_;
  return stats;
}

QList<QuotaSessionWindow> QuotaHistoryIndex::windows(int limit, const QDateTime& now) const {
  if (limit <= 0) return {};
  const qint64 nowSeconds = now.toSecsSinceEpoch();
  QList<QuotaSessionWindow> closed;
  // The closed ones are the earliest keys; walk back from the last closed one.
  auto end = windowPeaks_.upper_bound(nowSeconds);
  for (auto it = end; it != windowPeaks_.begin() && closed.size() < limit;) {
    --it;
    closed.prepend(QuotaSessionWindow{QDateTime::fromSecsSinceEpoch(it->first, Qt::UTC), it->second, true});
  }
  return closed;
}
