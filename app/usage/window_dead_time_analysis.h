// The dead-time analysis of closed usage windows: how long the agent sat idle after each window
// closed, a median and a histogram of those waits, and the plan advice drawn from them with the
// quota ceiling hits and the account's flags. Pure functions; safe from any thread.
#pragma once

#include <QList>
#include <cstdint>
#include <optional>

#include "usage/plan_advice.h"
#include "usage/quota_diagnostics.h"
#include "usage/window_dead_time.h"

namespace WindowDeadTimeAnalysis {

// Dead times counted by length: under 30 minutes, under 2 hours, under 6 hours, and the rest.
struct Histogram {
  std::int64_t under30min = 0;
  std::int64_t from30MinTo2h = 0;
  std::int64_t from2hTo6h = 0;
  std::int64_t over6h = 0;

  bool operator==(const Histogram&) const = default;
};

// The longest dead time the median takes in, and the median from which coming back sooner is
// advised.
inline constexpr double kLongestCountedDeadTime = 21'600;
inline constexpr double kComeBackSoonerMedian = 1'800;
inline constexpr std::int64_t kLeastCeilingHits = 2;

// `windows`, which reads activity segments, is in report/window_dead_time_windows.h: the report
// folder already builds on this one.
// The median of the resumed, not system-anchored dead times of at most six hours; an even count
// gives the mean of the two middle ones. None when no value qualifies.
std::optional<double> median(const QList<WindowDeadTime>& values);
// The resumed, not system-anchored dead times by bucket.
Histogram histogram(const QList<WindowDeadTime>& values);
// The first rule that applies: too few hits, then a slow return, then the account's flags.
PlanAdvice advice(std::int64_t ceilingHits, std::optional<double> deadTimeMedian,
                  const std::optional<QuotaDiagnostics>& diagnostics);

}  // namespace WindowDeadTimeAnalysis
