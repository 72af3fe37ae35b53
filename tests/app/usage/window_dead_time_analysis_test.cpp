#include <gtest/gtest.h>

#include "usage/window_dead_time_analysis.h"

namespace {

using WindowDeadTimeAnalysis::Histogram;

constexpr double R = 1741773600;

WindowDeadTime deadTimeAfter(double seconds, bool system = false) { return {R, R + seconds, system}; }

TEST(WindowDeadTimeMedianAndHistogram, CountOnlyResumedUnanchoredWaits) {
  struct Case {
    QList<WindowDeadTime> values;
    std::optional<double> median;
    Histogram histogram;
  };
  const QList<Case> cases{
      {{deadTimeAfter(600), deadTimeAfter(3000), deadTimeAfter(30000)}, 1800, {1, 1, 0, 1}},
      {{deadTimeAfter(21600)}, 21600, {0, 0, 0, 1}},
      {{deadTimeAfter(1800), deadTimeAfter(7200)}, 4500, {0, 1, 1, 0}},
      {{deadTimeAfter(1799), deadTimeAfter(-50), {R, std::nullopt, false}, deadTimeAfter(100, true)}, 899.5, {2, 0, 0, 0}},
      {{deadTimeAfter(30000), {R, std::nullopt, false}}, std::nullopt, {0, 0, 0, 1}},
      {{}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowDeadTimeAnalysis::median(c.values), c.median);
    EXPECT_EQ(WindowDeadTimeAnalysis::histogram(c.values), c.histogram);
  }
}

TEST(WindowDeadTimeAdvice, TheFirstRuleThatAppliesWins) {
  using A = PlanAdvice;
  const QuotaDiagnostics none;
  QuotaDiagnostics disabled;
  disabled.extraUsageUserDisabled = true;
  disabled.canPurchaseCredits = true;
  QuotaDiagnostics noCredits;
  noCredits.canPurchaseCredits = false;
  QuotaDiagnostics credits;
  credits.extraUsageUserDisabled = false;
  credits.canPurchaseCredits = true;
  struct Case {
    std::int64_t hits;
    std::optional<double> median;
    std::optional<QuotaDiagnostics> diagnostics;
    PlanAdvice advice;
  };
  const QList<Case> cases{
      {1, 50'000, disabled, A::none},
      {2, 1800, disabled, A::comeBackSooner},
      {2, 1799, std::nullopt, A::planIsTheLimit},
      {3, std::nullopt, noCredits, A::ceilingIsTheConstraint},
      {3, std::nullopt, disabled, A::ceilingIsTheConstraint},
      {3, std::nullopt, none, A::planIsTheLimit},
      {3, 100, credits, A::planIsTheLimit},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowDeadTimeAnalysis::advice(c.hits, c.median, c.diagnostics), c.advice) << c.hits;
}

}  // namespace
