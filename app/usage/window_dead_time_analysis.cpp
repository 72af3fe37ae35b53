#include "usage/window_dead_time_analysis.h"

#include <algorithm>
#include <vector>

namespace {

// The dead times the median and the histogram count: resumed, not anchored by a system session,
// each at least 0.
std::vector<double> countedDeadTimes(const QList<WindowDeadTime>& values) {
  std::vector<double> times;
  for (const WindowDeadTime& value : values)
    if (value.resumedAt && !value.anchoredBySystem) times.push_back(std::max(0.0, *value.resumedAt - value.resetsAt));
  return times;
}

}  // namespace

namespace WindowDeadTimeAnalysis {

std::optional<double> median(const QList<WindowDeadTime>& values) {
  std::vector<double> times = countedDeadTimes(values);
  std::erase_if(times, [](double t) { return !(t <= kLongestCountedDeadTime); });
  if (times.empty()) return std::nullopt;
  std::sort(times.begin(), times.end());
  const std::size_t middle = times.size() / 2;
  if (times.size() % 2 == 1) return times[middle];
  return (times[middle - 1] + times[middle]) / 2;
}

Histogram histogram(const QList<WindowDeadTime>& values) {
  Histogram counts;
  for (const double t : countedDeadTimes(values)) {
    if (t < 1'800)
      ++counts.under30min;
    else if (t < 7'200)
      ++counts.from30MinTo2h;
    else if (t < kLongestCountedDeadTime)
      ++counts.from2hTo6h;
    else
      ++counts.over6h;
  }
  return counts;
}

PlanAdvice advice(std::int64_t ceilingHits, std::optional<double> deadTimeMedian,
                  const std::optional<QuotaDiagnostics>& diagnostics) {
  if (ceilingHits < kLeastCeilingHits) return PlanAdvice::none;
  if (deadTimeMedian && *deadTimeMedian >= kComeBackSoonerMedian) return PlanAdvice::comeBackSooner;
  if (!diagnostics) return PlanAdvice::planIsTheLimit;
  if (diagnostics->extraUsageUserDisabled == true) return PlanAdvice::ceilingIsTheConstraint;
  if (diagnostics->canPurchaseCredits == false) return PlanAdvice::ceilingIsTheConstraint;
  return PlanAdvice::planIsTheLimit;
}

}  // namespace WindowDeadTimeAnalysis
