// The dashboard's pure texts as tables: the waterfall's cards and money, the projection's badge,
// chip, scale and tooltip, the volume tiles, the project rows and breakdowns, and figures from
// outside that are not numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "kit/localization_manager.h"
#include "usage/dashboard/usage_cost_cards.h"
#include "usage/dashboard/usage_dashboard_text.h"
#include "usage/dashboard/usage_project_rows.h"
#include "usage/dashboard/usage_projection_texts.h"
#include "usage/dashboard/usage_volume_tiles.h"

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

UsageAggregates costs(double gross, double net) {
  UsageAggregates a;
  a.totalCostWithoutCache = gross;
  a.totalCost = net;
  a.totalTokens = 1234567;
  return a;
}

QStringList values(const QList<UsageMetricCardData>& cards) {
  QStringList out;
  for (const UsageMetricCardData& card : cards) out << card.value;
  return out;
}

UsageProjectSlice project(const QString& label, double cost) {
  UsageProjectSlice p;
  p.label = label;
  p.cost = cost;
  return p;
}

}  // namespace

TEST(UsageDollarText, FractionDigitsGroupingAndTiesToEven) {
  const struct {
    double amount;
    const char* text;
  } cases[] = {{0.004, "$0.0040"}, {12.5, "$12.50"}, {250, "$250"}, {99.999, "$100.00"}, {100, "$100"},
               {1234.5, "$1,234"},  // ties to even on the shortest digits
               {1235.5, "$1,236"}, {0, "$0.00"}};
  for (const auto& c : cases) EXPECT_EQ(UsageDashboardText::dollars(c.amount, kEnglish), c.text) << c.amount;
}

TEST(UsageCostCards, FourCardsWithSharesOrTwoWithoutSavings) {
  using Tint = UsageMetricCardData::Tint;
  const QList<UsageMetricCardData> four = UsageCostCards::of(costs(10, 4), kEnglish);
  ASSERT_EQ(four.size(), 4);
  EXPECT_EQ(values(four), (QStringList{"1.2M", "$10.00", "$6.00", "$4.00"}));
  EXPECT_TRUE(four[1].strike);
  EXPECT_EQ(four[1].tint, Tint::deny);
  EXPECT_EQ(four[2].tint, Tint::allow);
  EXPECT_DOUBLE_EQ(*four[1].share, 1.0);
  EXPECT_DOUBLE_EQ(*four[2].share, 0.6);
  EXPECT_DOUBLE_EQ(*four[3].share, 0.4);
  EXPECT_TRUE(four[3].emphasized);
  EXPECT_FALSE(four[0].share);

  const QList<UsageMetricCardData> tiny = UsageCostCards::of(costs(0.004, 0.001), kEnglish);
  EXPECT_EQ(values(tiny).mid(1), (QStringList{"$0.0040", "$0.0030", "$0.0010"}));
  EXPECT_DOUBLE_EQ(*tiny[2].share, 0.75);
  EXPECT_DOUBLE_EQ(*tiny[3].share, 0.25);

  const struct {
    double gross;
    double net;
    const char* why;
  } twoCards[] = {{4, 4, "no cache traffic"}, {0, 0, "nothing priced"}, {3, 5, "gross below net"},
                  {kNaN, 4, "a gross that is not a number"}, {10, kNaN, "a net that is not a number"}};
  for (const auto& c : twoCards) {
    const QList<UsageMetricCardData> two = UsageCostCards::of(costs(c.gross, c.net), kEnglish);
    ASSERT_EQ(two.size(), 2) << c.why;
    EXPECT_EQ(two[1].labelKey, "Net Cost Label") << c.why;
    EXPECT_FALSE(two[1].share) << c.why;
    EXPECT_TRUE(two[1].emphasized) << c.why;
  }
  EXPECT_EQ(UsageCostCards::of(costs(0, 0), kEnglish)[1].value, "$0.00");
}

TEST(UsagePercentText, PrintsAPointAndRoundsTheBinaryValueTiesToEvenInAnyLocale) {
  const char* before = std::setlocale(LC_ALL, nullptr);
  const std::string saved = before ? before : "C";
  for (const char* locale : {"C", "pt_BR.UTF-8"}) {
    std::setlocale(LC_ALL, locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(locale).section('.', 0, 0)));
    EXPECT_EQ(UsageCostCards::shareText(0.125), "12%") << locale;  // 12.5 ties to even
    EXPECT_EQ(UsageCostCards::shareText(0.135), "14%") << locale;
    EXPECT_EQ(UsageDashboardText::fixedPercent(75, 1), "75.0%") << locale;
    EXPECT_EQ(UsageDashboardText::fixedPercent(0.125, 2), "0.12%") << locale;
    // The tooltip's percent rounds halves away from zero.
    EXPECT_EQ(UsageProjectionTexts::tooltipPercent(12.5), localizedFormat("Percent Of Limit", {"13"})) << locale;
  }
  std::setlocale(LC_ALL, saved.c_str());
  QLocale::setDefault(QLocale::c());
}

TEST(UsageProjectionTexts, BadgeChipAndScale) {
  const struct {
    qsizetype overruns;
    qsizetype days;
    bool frequent;
    QString text;
  } badges[] = {
      {0, 1, false, localizedFormat("Quota Overruns Zero", {localizedFormat("Days Count One", {"1"})})},
      {0, 0, false, localizedFormat("Quota Overruns Zero", {localizedFormat("Days Count One", {"1"})})},
      {1, 7, true, localizedFormat("Quota Overruns One", {"1", localizedFormat("Days Count Many", {"7"})})},
      {1, 8, false, localizedFormat("Quota Overruns One", {"1", localizedFormat("Days Count Many", {"8"})})},
      {3, 1234, false, localizedFormat("Quota Overruns Many", {"3", localizedFormat("Days Count Many", {"1,234"})})},
  };
  for (const auto& c : badges) {
    const UsageOverrunBadge badge = UsageProjectionTexts::overrunBadge(c.overruns, c.days, kEnglish);
    EXPECT_EQ(badge.text, c.text) << c.overruns << " in " << c.days;
    EXPECT_EQ(badge.frequent, c.frequent) << c.overruns << " in " << c.days;
  }
  EXPECT_FALSE(UsageProjectionTexts::resetChip(100));
  EXPECT_EQ(UsageProjectionTexts::resetChip(100.4), localizedFormat("Projection At Reset", {"100"}));
  EXPECT_EQ(UsageProjectionTexts::resetChip(150.5), localizedFormat("Projection At Reset", {"151"}));
  const struct {
    double atReset;
    double top;
  } scales[] = {{80, 115}, {100, 115}, {200, 210}, {kNaN, 115}, {kInf, 115}, {-kInf, 115}};
  for (const auto& c : scales) EXPECT_DOUBLE_EQ(UsageProjectionTexts::scaleTop(c.atReset), c.top) << c.atReset;
}

TEST(UsageProjectionTexts, TooltipLinesForPartialPastAndProjectedDays) {
  UsageProjectionPoint past{QDateTime(), 41.6, false, 3.5, false};
  UsageProjectionPoint today{QDateTime(), 50, false, 1, true};
  UsageProjectionPoint future{QDateTime(), 120, true, 0, false};
  EXPECT_EQ(UsageProjectionTexts::tooltipDetail(past, kEnglish), localizedFormat("Equivalent In Day", {"$3.50"}));
  EXPECT_EQ(UsageProjectionTexts::tooltipDetail(today, kEnglish), localized("Partial Day Label"));
  EXPECT_EQ(UsageProjectionTexts::tooltipDetail(future, kEnglish), localized("Projected Label"));
  EXPECT_EQ(UsageProjectionTexts::tooltipPercent(41.6), localizedFormat("Percent Of Limit", {"42"}));
}

TEST(UsageVolumeTiles, CacheHitRateTokensAndTheUnpricedLine) {
  const struct {
    qint64 total, output, cacheRead;
    const char* rate;
  } rates[] = {{1000, 200, 600, "75.0%"}, {200, 200, 50, "0.0%"}, {100, 300, 50, "0.0%"}, {1000, 800, 600, "300.0%"}};
  for (const auto& c : rates) {
    UsageAggregates a;
    a.totalTokens = c.total;
    a.totalOutput = c.output;
    a.totalCacheRead = c.cacheRead;
    EXPECT_EQ(UsageVolumeTiles::of(a, kEnglish)[1].value, c.rate) << c.total << "/" << c.output << "/" << c.cacheRead;
  }
  const struct {
    qint64 count;
    const char* text;
  } counts[] = {{1234567, "1.2M"}, {150000000, "150M"}, {999, "999"}, {12345, "12.3k"}, {123456, "123k"}};
  for (const auto& c : counts) {
    UsageAggregates a;
    a.totalOutput = c.count;
    a.turns = c.count;
    EXPECT_EQ(UsageVolumeTiles::of(a, kEnglish)[0].value, c.text);
    EXPECT_EQ(UsageVolumeTiles::of(a, kEnglish)[2].value, c.text) << "turns go through the token formatter";
  }
  UsageAggregates none;
  EXPECT_EQ(UsageVolumeTiles::of(none, kEnglish)[1].value, "0.0%");
  EXPECT_FALSE(UsageVolumeTiles::unpricedWarning(none.unpricedTokens));
  EXPECT_EQ(UsageVolumeTiles::unpricedWarning(1, kEnglish), localizedFormat("Unpriced Tokens", {"1"}));
  // Counts at the ends of the range do not overflow the input side.
  UsageAggregates extreme;
  extreme.totalTokens = std::numeric_limits<qint64>::min();
  extreme.totalOutput = std::numeric_limits<qint64>::max();
  EXPECT_EQ(UsageVolumeTiles::of(extreme, kEnglish)[1].value, "0.0%");
}

TEST(UsageProjectRows, SelectionByCountSharesBarsAndBreakdowns) {
  const struct {
    int projects;
    int rows;
    int rest;
  } selections[] = {{0, 0, 0}, {5, 5, 0}, {6, 5, 1}, {9, 5, 4}};
  for (const auto& c : selections) {
    QList<UsageProjectSlice> list;
    for (int i = 0; i < c.projects; ++i) list.append(project(QStringLiteral("p%1").arg(i), 100.0 - i));
    const UsageProjectSelection s = UsageProjectRows::select(list);
    EXPECT_EQ(s.top.size(), c.rows) << c.projects;
    EXPECT_EQ(s.rest.size(), c.rest) << c.projects;
    EXPECT_DOUBLE_EQ(s.maxCost, c.projects ? 100.0 : 1.0);
    double restCost = 0;
    for (int i = c.rows; i < c.projects; ++i) restCost += 100.0 - i;
    EXPECT_DOUBLE_EQ(s.restCost, restCost) << c.projects;
  }
  EXPECT_EQ(UsageProjectRows::otherProjects(1, kEnglish), localizedFormat("Other Projects One", {"1"}));
  EXPECT_EQ(UsageProjectRows::otherProjects(4, kEnglish), localizedFormat("Other Projects Many", {"4"}));

  const struct {
    double cost;
    double fraction;
    const char* share;
  } rows[] = {{10, 1.0, "50.0%"}, {5, 0.5, "25.0%"}, {2.5, 0.25, "12.5%"}, {0, 0, "0.0%"}};
  for (const auto& c : rows) {
    EXPECT_DOUBLE_EQ(UsageProjectRows::barFraction(c.cost, 10), c.fraction);
    EXPECT_EQ(UsageProjectRows::shareText(c.cost, 20), c.share);
  }
  EXPECT_EQ(UsageProjectRows::shareText(5, 0), "0.0%");

  QList<UsageSlice> six;
  for (double cost : {33.7, 30.0, 20.0, 10.0, 4.0, 2.3}) six.append({QStringLiteral("m%1").arg(cost), 0, cost, 1});
  const QList<UsageBreakdownLine> lines = UsageProjectRows::breakdown(six, 100);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].percent, "34%");
  EXPECT_NEAR(lines[0].barWidth, 25.6, 0.05);
  const QList<UsageBreakdownLine> empty = UsageProjectRows::breakdown(six, 0);
  EXPECT_EQ(empty[0].percent, "0%");
  EXPECT_EQ(empty[0].barWidth, 0);
}

TEST(UsageProjectRows, DetailsAndPerTurnPickTheirKeys) {
  UsageProjectSlice one = project("alpha", 3);
  one.turns = 1;
  one.activeDays = 1;
  one.tokens = 12345;
  const QStringList details = UsageProjectRows::details(one, kEnglish);
  EXPECT_EQ(details[0], "12.3k " + localized("Tokens Suffix"));
  EXPECT_EQ(details[1], localizedFormat("Turns Count One", {"1"}));
  EXPECT_EQ(details[2], localizedFormat("Active Days One", {"1"}));
  for (qint64 turns : {0, 2}) {
    one.turns = turns;
    one.activeDays = turns;
    const QStringList many = UsageProjectRows::details(one, kEnglish);
    EXPECT_EQ(many[1], localizedFormat("Turns Count Many", {QString::number(turns)}));
    EXPECT_EQ(many[2], localizedFormat("Active Days Many", {QString::number(turns)}));
  }
  EXPECT_EQ(UsageProjectRows::perTurn({"Opus 4.8", 0, 1.5, 3}, kEnglish), localizedFormat("Per Turn", {"$0.50"}));
  EXPECT_EQ(UsageProjectRows::perTurn({"Opus 4.8", 0, 1.5, 0}, kEnglish), localizedFormat("Per Turn", {"$0.00"}));
}

TEST(UsageDashboardText, FiguresThatAreNotNumbersReadAsADash) {
  for (double bad : {kNaN, kInf, -kInf}) {
    EXPECT_EQ(UsageDashboardText::dollars(bad), UsageDashboardText::kNoFigure);
    EXPECT_EQ(UsageDashboardText::fixedPercent(bad, 1), UsageDashboardText::kNoFigure);
    EXPECT_EQ(UsageDashboardText::barFraction(bad), 0);
    EXPECT_EQ(UsageProjectRows::shareText(bad, 20), UsageDashboardText::kNoFigure);
    EXPECT_FALSE(UsageProjectionTexts::resetChip(bad));
    EXPECT_EQ(UsageProjectionTexts::tooltipPercent(bad), localizedFormat("Percent Of Limit", {"—"}));
  }
  // Huge but finite: printed in full, with the bar clamped.
  EXPECT_EQ(UsageDashboardText::fixedPercent(1e300, 1).size(), 301 + 3);
  EXPECT_EQ(UsageDashboardText::barFraction(1e300), 1);
  const QList<UsageMetricCardData> cards = UsageCostCards::of(costs(1e300, kInf), kEnglish);
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[1].value, UsageDashboardText::kNoFigure);
  const QList<UsageMetricCardData> huge = UsageCostCards::of(costs(kInf, 4), kEnglish);
  ASSERT_EQ(huge.size(), 4);
  EXPECT_EQ(huge[1].value, UsageDashboardText::kNoFigure);
  EXPECT_EQ(UsageCostCards::shareText(*huge[2].share), UsageDashboardText::kNoFigure);
  UsageAggregates rate;
  rate.totalTokens = 10;
  rate.totalCacheRead = std::numeric_limits<qint64>::max();
  EXPECT_FALSE(UsageVolumeTiles::of(rate, kEnglish)[1].value.isEmpty());
}
