// How the budget of watches is shared among roots: a table of roots and budgets, and what each
// root is granted.
#include "platform/inotify/watch_budget.h"

#include <gtest/gtest.h>

namespace {

using Need = WatchBudget::Need;

TEST(WatchBudget, EachRootsHeadFirstThenEvenSharesWithWhatASmallRootLeavesToTheOthers) {
  struct Case {
    const char* name;
    QList<Need> needs;
    int budget;
    QList<int> shares;
  };
  const Case cases[] = {
      {"all fit: each is granted its need and room for folders made later", {{3, 10}, {1, 100}}, 1000, {21, 113}},
      {"a small root beside one big tree keeps all it needs", {{5, 100000}, {3, 20}}, 100, {69, 31}},
      {"the big tree listed last changes nothing", {{3, 20}, {5, 100000}}, 100, {31, 69}},
      {"two big trees split what is left evenly", {{2, 5000}, {2, 5000}}, 100, {50, 50}},
      {"heads come before any root's rest", {{40, 1000}, {40, 1000}, {40, 1000}}, 100, {40, 40, 20}},
      {"the heads alone exceed the budget", {{60, 0}, {60, 0}}, 100, {60, 40}},
      {"no budget", {{1, 10}}, 0, {0}},
      {"no root", {}, 100, {}},
  };
  for (const Case& c : cases) {
    const QList<int> shares = WatchBudget::shares(c.needs, c.budget);
    EXPECT_EQ(shares, c.shares) << c.name;
    int total = 0;
    for (int share : shares) total += share;
    EXPECT_LE(total, c.budget) << c.name;
  }
}

TEST(WatchBudget, ARootIsPartialWhenItsShareLeavesFoldersItHasNowUnwatched) {
  EXPECT_FALSE(WatchBudget::isPartial({3, 20}, 23));
  EXPECT_FALSE(WatchBudget::isPartial({3, 20}, 28));
  EXPECT_TRUE(WatchBudget::isPartial({3, 20}, 22));
  EXPECT_TRUE(WatchBudget::isPartial({60, 0}, 40));
}

}  // namespace
