// The figures of one report over its range. Durations are seconds, money US dollars, counts
// 64-bit. `ReportTotals()` is the empty totals: every number 0, every optional absent, no advice.
#pragma once

#include <cstdint>
#include <optional>

#include "usage/plan_advice.h"
#include "usage/window_dead_time_analysis.h"

struct ReportTotals {
  double agentHours = 0;     // working time summed over sessions (concurrent work adds up)
  double wallWorking = 0;    // time with at least one session working
  double awaitingHuman = 0;
  double idle = 0;
  double unobserved = 0;
  double cockpitOpen = 0;
  double cockpitFocus = 0;
  std::int64_t sessions = 0;
  std::int64_t measuredSessions = 0;  // sessions with a timeline
  std::int64_t turns = 0;
  std::optional<double> cost;          // of what is priced; none when nothing counted had a price
  std::optional<double> measuredCost;  // the same over the sessions with a timeline
  std::int64_t unpricedTokens = 0;     // of turns whose model has no price, left out of the costs
  std::int64_t decisions = 0;
  double decisionTime = 0;
  std::optional<double> latencyP50;
  std::optional<double> latencyP90;
  std::int64_t latencyCount = 0;
  std::int64_t workBlocks = 0;
  std::optional<double> medianWorkBlock;
  std::optional<double> longestWorkBlock;
  std::optional<std::int64_t> busiestHour;  // 0 to 23
  double busiestHourWork = 0;
  std::optional<double> firstWorkAt;  // seconds since 1970
  std::optional<double> lastWorkAt;
  std::int64_t quotaCeilingHits = 0;
  std::optional<double> deadTimeMedian;
  std::optional<WindowDeadTimeAnalysis::Histogram> deadTimeHistogram;
  std::optional<double> windowUtilizationMedian;  // 1 = the whole window
  PlanAdvice planAdvice = PlanAdvice::none;

  bool operator==(const ReportTotals&) const = default;
};
