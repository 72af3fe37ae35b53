// The weekly projection: when it is made at all, the measured curve scaled to the reported
// percent, the daily rate, the projected days up to the cycleReset, and the crossing of 100 %, in UTC
// and across a 23-hour day.
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

#include "usage/usage_projection.h"

namespace {

const QTimeZone utcZone = QTimeZone::utc();

QDateTime instantAt(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

UsageDayPoint day(const char* date, qint64 tokens, double cost = 0, const QTimeZone& zone = utcZone) {
  return {QDate::fromString(QString::fromLatin1(date), Qt::ISODate).startOfDay(zone), tokens, cost};
}

// Today is 10 March; a cycleReset on 14 March at 10:00 puts the cycle's first day on 7 March.
const QDateTime today = instantAt("2025-03-10T12:00:00Z");
const QDateTime cycleReset = instantAt("2025-03-14T10:00:00Z");

}  // namespace

TEST(UsageProjection, ClosedDaysLeaveOutTheCyclesFirstDay) {
  struct Row {
    const char* cycleReset;
    int closed;
  };
  const Row rows[] = {{"2025-03-16T10:00:00Z", 0}, {"2025-03-17T08:00:00Z", 0}, {"2025-03-16T08:00:00Z", 0},
                      {"2025-03-15T10:00:00Z", 1}, {"2025-03-14T10:00:00Z", 2}, {"2025-03-11T00:00:00Z", 5}};
  for (const Row& row : rows) EXPECT_EQ(UsageProjection::closedDays(instantAt(row.cycleReset), today, utcZone), row.closed) << row.cycleReset;
}

TEST(UsageProjection, NoProjectionWithoutAPercentAFutureResetTwoClosedDaysOrTokens) {
  const QList<UsageDayPoint> daily{day("2025-03-07", 100), day("2025-03-09", 300)};
  struct Row {
    const char* why;
    QList<UsageDayPoint> daily;
    double percent;
    QDateTime cycleReset;
  };
  const Row rows[] = {
      {"zero percent", daily, 0, cycleReset},
      {"not a number", daily, std::numeric_limits<double>::quiet_NaN(), cycleReset},
      {"reset now", daily, 40, today},
      {"cycleReset past", daily, 40, today.addSecs(-1)},
      {"closed days 0", {day("2025-03-09", 100)}, 40, instantAt("2025-03-16T10:00:00Z")},
      {"closed days 1", {day("2025-03-08", 100)}, 40, instantAt("2025-03-15T10:00:00Z")},
      {"all zero tokens", {day("2025-03-07", 0), day("2025-03-09", 0)}, 40, cycleReset},
      {"points outside the cycle only", {day("2025-03-01", 500)}, 40, cycleReset},
  };
  for (const Row& row : rows)
    EXPECT_FALSE(UsageProjection::build(row.daily, row.percent, row.cycleReset, today, utcZone)) << row.why;
  EXPECT_TRUE(UsageProjection::build(daily, 40, cycleReset, today, utcZone));
}

TEST(UsageProjection, ScalesTheCycleAndExtendsItToTheReset) {
  // 5 March lies before the cycle: it counts in the rate only. 8 March has no point.
  const QList<UsageDayPoint> daily{day("2025-03-05", 200, 9), day("2025-03-07", 100, 1.5), day("2025-03-09", 300, 2),
                                   day("2025-03-10", 100, 0.5)};
  const std::optional<UsageProjection> projection = UsageProjection::build(daily, 50, cycleReset, today, utcZone);
  ASSERT_TRUE(projection);

  struct Expected {
    const char* date;
    double percent;
    bool projected;
    double cost;
    bool partial;
  };
  // Scale 50 / 500 tokens; rate (300 + 100 + 200) / 3 = 200 tokens a day, 20 %.
  const Expected expected[] = {
      {"2025-03-07", 10, false, 1.5, false}, {"2025-03-08", 10, false, 0, false}, {"2025-03-09", 40, false, 2, false},
      {"2025-03-10", 50, false, 0.5, true},  {"2025-03-11", 70, true, 0, false},  {"2025-03-12", 90, true, 0, false},
      {"2025-03-13", 110, true, 0, false},   {"2025-03-14", 130, true, 0, false},
  };
  ASSERT_EQ(projection->points.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const UsageProjectionPoint& point = projection->points[static_cast<qsizetype>(i)];
    EXPECT_EQ(point.date, day(expected[i].date, 0).day) << i;
    EXPECT_NEAR(point.percent, expected[i].percent, 1e-9) << i;
    EXPECT_EQ(point.isProjected, expected[i].projected) << i;
    EXPECT_EQ(point.dayCost, expected[i].cost) << i;
    EXPECT_EQ(point.isPartial, expected[i].partial) << i;
  }
  EXPECT_EQ(projection->crossing, instantAt("2025-03-12T12:00:00Z"));
  EXPECT_NEAR(projection->percentAtReset, 130, 1e-9);
  EXPECT_EQ(projection->resetsAt, cycleReset);
  EXPECT_EQ(projection->measured().size(), 4);
  ASSERT_EQ(projection->projected().size(), 5);
  EXPECT_EQ(projection->projected().first(), projection->points[3]);
}

TEST(UsageProjection, TheRateIsAWholeTokenMeanOfTheLastThreeDaysBeforeToday) {
  // Scale 1: the percent equals the token total.
  const QList<UsageDayPoint> daily{day("2025-03-07", 100), day("2025-03-08", 100), day("2025-03-09", 101),
                                   day("2025-03-10", 99)};
  const std::optional<UsageProjection> projection = UsageProjection::build(daily, 400, cycleReset, today, utcZone);
  ASSERT_TRUE(projection);
  EXPECT_NEAR(projection->points[3].percent, 400, 1e-9);
  EXPECT_NEAR(projection->points[4].percent, 500, 1e-9);
}

TEST(UsageProjection, WithoutDaysBeforeTodayEveryProjectedDayKeepsThePercent) {
  const std::optional<UsageProjection> projection =
      UsageProjection::build({day("2025-03-10", 500)}, 40, cycleReset, today, utcZone);
  ASSERT_TRUE(projection);
  EXPECT_EQ(projection->points.first().percent, 0);
  for (const UsageProjectionPoint& point : projection->projected()) EXPECT_NEAR(point.percent, 40, 1e-9);
  EXPECT_FALSE(projection->crossing);
}

TEST(UsageProjection, AResetAtMidnightIncludesThatDaysStart) {
  const QDateTime midnight = instantAt("2025-03-14T00:00:00Z");
  const std::optional<UsageProjection> projection =
      UsageProjection::build({day("2025-03-07", 100), day("2025-03-10", 100)}, 20, midnight, today, utcZone);
  ASSERT_TRUE(projection);
  EXPECT_EQ(projection->points.last().date, midnight);
  EXPECT_TRUE(projection->points.last().isProjected);
}

TEST(UsageProjection, ACrossingFromEightyToOneHundredTwentyLiesHalfway) {
  // 9 March's 400 tokens make the cycle's 80 %; the rate (400 + 100 + 100) / 3 = 200 tokens is 40 %.
  const QList<UsageDayPoint> daily{day("2025-03-05", 100), day("2025-03-06", 100), day("2025-03-09", 400)};
  const std::optional<UsageProjection> projection = UsageProjection::build(daily, 80, cycleReset, today, utcZone);
  ASSERT_TRUE(projection);
  EXPECT_NEAR(projection->points[3].percent, 80, 1e-9);
  EXPECT_NEAR(projection->points[4].percent, 120, 1e-9);
  EXPECT_EQ(projection->crossing, instantAt("2025-03-10T12:00:00Z"));
}

TEST(UsageProjection, NoProjectedDaysBeforeTheNextDayStart) {
  const std::optional<UsageProjection> projection =
      UsageProjection::build({day("2025-03-04", 100), day("2025-03-10", 100)}, 30, instantAt("2025-03-10T20:00:00Z"), today, utcZone);
  ASSERT_TRUE(projection);
  EXPECT_TRUE(projection->projected().isEmpty());
  EXPECT_EQ(projection->measured().size(), projection->points.size());
  EXPECT_NEAR(projection->percentAtReset, 30, 1e-9);
}

TEST(UsageProjection, DaysStepInTheCalendarAcrossADayWithoutMidnight) {
  // São Paulo skipped 4 November 2018's midnight: that day starts at 01:00 (03:00Z) and lasts 23
  // hours.
  const QTimeZone saoPaulo("America/Sao_Paulo");
  ASSERT_TRUE(saoPaulo.isValid());
  const QList<UsageDayPoint> daily{day("2018-11-04", 80, 0, saoPaulo), day("2018-11-05", 40, 0, saoPaulo),
                                   day("2018-11-06", 80, 0, saoPaulo)};
  const std::optional<UsageProjection> projection =
      UsageProjection::build(daily, 200, instantAt("2018-11-09T15:00:00Z"), instantAt("2018-11-06T15:00:00Z"), saoPaulo);
  ASSERT_TRUE(projection);
  const QList<UsageProjectionPoint> measured = projection->measured();
  const char* starts[] = {"2018-11-02T03:00:00Z", "2018-11-03T03:00:00Z", "2018-11-04T03:00:00Z",
                          "2018-11-05T02:00:00Z", "2018-11-06T02:00:00Z"};
  ASSERT_EQ(measured.size(), std::size(starts));
  for (std::size_t i = 0; i < std::size(starts); ++i)
    EXPECT_EQ(measured[static_cast<qsizetype>(i)].date, instantAt(starts[i])) << starts[i];
  EXPECT_NEAR(measured[2].percent, 80, 1e-9);
  EXPECT_NEAR(measured[3].percent, 120, 1e-9);
  // Halfway through the 23-hour day: 11:30 hours after its start.
  EXPECT_EQ(projection->crossing, instantAt("2018-11-04T14:30:00Z"));
}
