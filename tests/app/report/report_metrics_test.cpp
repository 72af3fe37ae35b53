#include <gtest/gtest.h>

#include "report/report_builder.h"
#include "report_fixture.h"

using namespace reportlog;

namespace {

const double kWed = utc(2025, 3, 12, 0);

ActivitySegment metricWork(double from, double to, ReportBand band = ReportBand::working) { return {"S", band, from, to}; }

TEST(ReportMetrics, WorkBlocksAndLatenciesOfTheRows) {
  const double t = kWed + 36000;
  const QList<ActivitySegment> blocks{metricWork(t, t + 60), metricWork(t + 1000, t + 1120), metricWork(t + 2000, t + 2300),
                                      metricWork(t + 3000, t + 3600), metricWork(t + 100, t + 200, ReportBand::idle)};
  ReportTotals passed;
  passed.agentHours = 42;
  const ReportTotals m = ReportBuilder::metrics(passed, {{"S", blocks}}, blocks, calendarIn("UTC"));
  EXPECT_EQ(m.agentHours, 42);
  EXPECT_EQ(m.workBlocks, 4);
  EXPECT_EQ(m.medianWorkBlock, 120);
  EXPECT_EQ(m.longestWorkBlock, 600);
  EXPECT_EQ(m.firstWorkAt, t);
  EXPECT_EQ(m.lastWorkAt, t + 3600);
  EXPECT_EQ(m.busiestHour, 10);
  EXPECT_EQ(m.busiestHourWork, 1080);

  ReportTotals none = ReportBuilder::metrics(passed, {}, {metricWork(t, t + 10, ReportBand::idle)}, calendarIn("UTC"));
  EXPECT_EQ(none.workBlocks, 0);
  EXPECT_FALSE(none.medianWorkBlock || none.longestWorkBlock || none.firstWorkAt || none.lastWorkAt || none.busiestHour);
  EXPECT_EQ(none.latencyCount, 0);
  EXPECT_FALSE(none.latencyP50 || none.latencyP90);
}

TEST(ReportMetrics, EquallyBusyHoursGiveTheLowest) {
  const ReportTotals m = ReportBuilder::metrics({}, {}, {metricWork(kWed + 15 * 3600, kWed + 15.5 * 3600),
                                                         metricWork(kWed + 9 * 3600, kWed + 9.5 * 3600)},
                                                calendarIn("UTC"));
  EXPECT_EQ(m.busiestHour, 9);
}

TEST(ReportModelShares, AddUpPerLabelWithMissingCostsAndShares) {
  ReportRow a;
  a.models = {{"Opus", 10, 100, 2.0}, {"Haiku", 0, 50, 1.0}};
  ReportRow b;
  b.models = {{"Opus", 5, 10, std::nullopt}, {"Sonnet", 15, 30, 3.0}};
  QList<ModelShare> shares = ReportBuilder::modelShares({a, b}, 4.0);
  ASSERT_EQ(shares.size(), 3);
  EXPECT_EQ(shares[0], (ModelShare{"Opus", 15, 110, std::nullopt, 0.5, std::nullopt}));  // first of the equal turns
  EXPECT_EQ(shares[1], (ModelShare{"Sonnet", 15, 30, 3.0, 0.5, 0.75}));
  EXPECT_EQ(shares[2], (ModelShare{"Haiku", 0, 50, 1.0, 0, 0.25}));
  EXPECT_EQ(ReportBuilder::modelShares({a, b}, std::nullopt)[1].costShare, std::nullopt);
  EXPECT_EQ(ReportBuilder::modelShares({a, b}, 0.0)[1].costShare, 0.0);
  ReportRow zero;
  zero.models = {{"Opus", 0, 100, 2.0}};
  EXPECT_TRUE(ReportBuilder::modelShares({zero}, 2.0).isEmpty());
}

TEST(ReportGroupRollups, BucketByGroupWithTheUngroupedTogether) {
  const GroupTag infra{"g1", "Infra", std::nullopt};
  ReportRow r1;
  r1.group = infra;
  r1.timeline = SessionTimeline{"1", {metricWork(0, 600), metricWork(600, 700, ReportBand::awaitingHuman)}};
  r1.turns = 0;
  ReportRow r2;
  r2.timeline = SessionTimeline{"2", {metricWork(0, 1800)}};
  r2.turns = 3;
  r2.cost = 0.5;
  ReportRow r3;
  r3.turns = 2;  // no price: left out of the bucket's cost
  const QList<GroupRollup> rollups = ReportBuilder::groupRollups({r1, r2, r3}, 2400);
  ASSERT_EQ(rollups.size(), 2);
  EXPECT_EQ(rollups[0].id(), "__sem_grupo__");
  EXPECT_EQ(rollups[0], (GroupRollup{std::nullopt, 2, 1800, 0, 5, 0.5, 0.75}));
  EXPECT_EQ(rollups[1], (GroupRollup{infra, 1, 600, 100, 0, 0.0, 0.25}));
  for (const GroupRollup& r : ReportBuilder::groupRollups({r1, r2}, 0)) EXPECT_EQ(r.workShare, 0);
  // A bucket whose turns all lack a price has no cost at all; a priced model of an otherwise
  // unpriced row still counts.
  EXPECT_EQ(ReportBuilder::groupRollups({r3}, 0)[0].cost, std::nullopt);
  r3.models = {{"Opus", 1, 100, 0.25}, {"mystery", 1, 100, std::nullopt}};
  EXPECT_EQ(ReportBuilder::groupRollups({r3}, 0)[0].cost, 0.25);
}

TEST(ReportShares, SkipEmptyLabelsAndSumPerLabel) {
  EXPECT_EQ(ReportBuilder::shares({{"a", 10}, {"", 50}, {"b", 30}, {"a", 30}, {"c", 0}, {"d", -1}}, 80),
            (QList<ReportShare>{{"a", 40, 0.5}, {"b", 30, 0.375}}));
  EXPECT_EQ(ReportBuilder::shares({{"a", 10}}, 0), (QList<ReportShare>{{"a", 10, 0}}));
}

// Days over a UTC week with the standard box unless a case says otherwise.
TEST(ReportDays, BoxesResetsAndCockpitAtTheirEdges) {
  const double mon = utc(2025, 3, 10, 0);
  const DateInterval week{mon, utc(2025, 3, 17, 0)};
  const ReportCalendar cal = calendarIn("UTC");
  const TimeboxSpec box;
  const QList<WindowDeadTime> resets{{utc(2025, 3, 10, 10), std::nullopt, false},
                                     {utc(2025, 3, 10, 18), std::nullopt, false},
                                     {utc(2025, 3, 10, 22), std::nullopt, false}};
  const QList<DateInterval> cockpit{{utc(2025, 3, 10, 8), utc(2025, 3, 10, 9)}, {utc(2025, 3, 10, 17), utc(2025, 3, 10, 19)}};
  const QList<ReportDay> days = ReportBuilder::days({}, cockpit, {}, week, box, cal, resets);
  ASSERT_EQ(days.size(), 5);
  EXPECT_EQ(days[0].deadTimeWindows.size(), 2);  // the reset at the box's end belongs to the day
  EXPECT_DOUBLE_EQ(*days[0].windowUtilization, 2 / 1.8);
  EXPECT_EQ(days[0].cockpit, (QList<DateInterval>{{utc(2025, 3, 10, 17), utc(2025, 3, 10, 18)}}));
  EXPECT_EQ(days[1].windowUtilization, 0.0);

  // A range from 14:00 gives that day's box from 14:00; a range ending at midnight no entry for that day.
  const QList<ReportDay> cut =
      ReportBuilder::days({}, {}, {}, {utc(2025, 3, 10, 14), utc(2025, 3, 11, 0)}, box, cal, {resets[0], resets[1]});
  ASSERT_EQ(cut.size(), 1);
  EXPECT_EQ(cut[0].box, (DateInterval{utc(2025, 3, 10, 14), utc(2025, 3, 10, 18)}));
  EXPECT_DOUBLE_EQ(*cut[0].windowUtilization, 1 / 0.8);

  TimeboxSpec inverted;
  inverted.startMinute = 1080;
  inverted.endMinute = 540;
  EXPECT_TRUE(ReportBuilder::days({}, {}, {}, week, inverted, cal, {}).isEmpty());
}

// A range that starts or ends inside a day's box (a week that ends now) cuts the box, but the
// day keeps its whole box, the hours its bar spreads over; an uncut day has one box for both.
TEST(ReportDays, ADayTheRangeCutsKeepsItsWholeBoxAsItsSpan) {
  struct Case {
    DateInterval range;
    DateInterval box;
    std::optional<DateInterval> whole;
  };
  const DateInterval monday{utc(2025, 3, 10, 9), utc(2025, 3, 10, 18)};
  for (const Case& c : {Case{{utc(2025, 3, 10, 0), utc(2025, 3, 10, 12, 30)}, {monday.start, utc(2025, 3, 10, 12, 30)}, monday},
                        Case{{utc(2025, 3, 10, 11), utc(2025, 3, 11, 0)}, {utc(2025, 3, 10, 11), monday.end}, monday},
                        Case{{utc(2025, 3, 10, 0), utc(2025, 3, 11, 0)}, monday, std::nullopt}}) {
    const QList<ReportDay> days = ReportBuilder::days({}, {}, {}, c.range, TimeboxSpec{}, calendarIn("UTC"), {});
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days[0].box, c.box);
    EXPECT_EQ(days[0].wholeBox, c.whole);
    EXPECT_EQ(days[0].span(), monday);
  }
}

TEST(ReportDays, WorkAcrossMidnightCountsOutsideBothDays) {
  const DateInterval range{utc(2025, 3, 10, 0), utc(2025, 3, 12, 0)};
  const QList<ReportDay> days = ReportBuilder::days({metricWork(utc(2025, 3, 10, 23), utc(2025, 3, 11, 1))}, {}, {}, range,
                                                    TimeboxSpec{}, calendarIn("UTC"), {});
  ASSERT_EQ(days.size(), 2);
  for (const ReportDay& day : days) {
    EXPECT_EQ(day.workingOutside, 3600);
    EXPECT_TRUE(day.segments.isEmpty());
  }
}

TEST(ReportDays, AWalkStopsAfter400CalendarDays) {
  const double start = utc(2025, 1, 1, 0);
  TimeboxSpec everyDay;
  everyDay.weekdays = {1, 2, 3, 4, 5, 6, 7};
  const QList<ReportDay> days =
      ReportBuilder::days({}, {}, {}, {start, start + 500 * 86400.0}, everyDay, calendarIn("UTC"), {});
  ASSERT_EQ(days.size(), 400);
  EXPECT_EQ(days.last().day, start + 399 * 86400.0);
}

TEST(ReportBuilderEdges, WorkingOutsideTheBoxIsNeverNegative) {
  ReportInput input;
  input.range(utc(2025, 3, 10, 0), utc(2025, 3, 11, 0));
  input.lines = {phase(utc(2025, 3, 10, 10), "A", "working"), ended(utc(2025, 3, 10, 11), "A")};
  const ReportSnapshot s = input.build(utc(2025, 4, 1, 0));
  EXPECT_EQ(s.workingOutsideTimebox, 0);
  EXPECT_EQ(s.days[0].total(ReportBand::working), 3600);
}

}  // namespace
