#include <gtest/gtest.h>

#include "report/activity_segmenter.h"
#include "report_log_lines.h"

using namespace reportlog;

namespace {

constexpr double H10 = 1741773600;  // 2025-03-12 10:00 UTC

ActivitySegment seg(ReportBand band, double from, double to) { return {"S", band, from, to}; }

TEST(ActivityIntervalMeasures, UnionMergesTouchingAndNestedIntervalsInStartOrder) {
  using L = QList<DateInterval>;
  EXPECT_EQ(ActivitySegmenter::unite({}), L{});
  EXPECT_EQ(ActivitySegmenter::unite({{H10, H10}, {H10 + 5, H10 + 5}}), L{});
  EXPECT_EQ(ActivitySegmenter::unite({{H10, H10 + 3600}, {H10 + 3600, H10 + 7200}}), (L{{H10, H10 + 7200}}));
  EXPECT_EQ(ActivitySegmenter::unite({{H10, H10 + 7200}, {H10 + 1800, H10 + 3600}}), (L{{H10, H10 + 7200}}));
  EXPECT_EQ(ActivitySegmenter::unite({{H10 + 10800, H10 + 14400}, {H10, H10 + 3600}}),
            (L{{H10, H10 + 3600}, {H10 + 10800, H10 + 14400}}));
  EXPECT_EQ(ActivitySegmenter::total({}), 0);
  EXPECT_EQ(ActivitySegmenter::total({{H10, H10 + 3600}, {H10 + 1800, H10 + 5400}}), 7200);
}

TEST(ActivityIntervalMeasures, WallClockCoversEachInstantOfTheBandOnce) {
  const QList<SessionTimeline> timelines{
      {"A", {seg(ReportBand::working, H10, H10 + 3600), seg(ReportBand::idle, H10 + 3600, H10 + 9000)}},
      {"B", {seg(ReportBand::working, H10 + 1800, H10 + 5400), seg(ReportBand::working, H10 + 7000, H10 + 6000)}}};
  EXPECT_EQ(ActivitySegmenter::wallClock(timelines, ReportBand::working), (QList<DateInterval>{{H10, H10 + 5400}}));
}

TEST(ActivityIntervalMeasures, HumanLatenciesAreWaitsThatEndInWork) {
  using B = ReportBand;
  struct Case {
    QList<std::pair<B, double>> bands;  // band and length, laid end to end
    QList<double> latencies;
  };
  const QList<Case> cases{
      {{{B::awaitingHuman, 60}, {B::idle, 540}, {B::working, 10}}, {600}},
      {{{B::awaitingHuman, 60}, {B::unobserved, 10}, {B::working, 10}}, {}},
      {{{B::working, 10}, {B::awaitingHuman, 30}}, {}},
      {{{B::awaitingHuman, 0}, {B::working, 10}}, {}},
      {{{B::awaitingHuman, 20}, {B::working, 5}, {B::awaitingHuman, 40}, {B::working, 5}}, {20, 40}},
  };
  for (const Case& c : cases) {
    SessionTimeline timeline{"S", {}};
    double t = H10;
    for (const auto& [band, length] : c.bands) {
      timeline.segments << seg(band, t, t + length);
      t += length;
    }
    EXPECT_EQ(ActivitySegmenter::humanLatencies(timeline), c.latencies);
  }
}

TEST(ActivityIntervalMeasures, PercentileIsNearestRank) {
  EXPECT_EQ(ActivitySegmenter::percentile({}, 0.5), std::nullopt);
  EXPECT_EQ(ActivitySegmenter::percentile({5}, 0.9), 5);
  EXPECT_EQ(ActivitySegmenter::percentile({4, 1, 3, 2}, 0.5), 2);
  EXPECT_EQ(ActivitySegmenter::percentile({4, 1, 3, 2}, 0.9), 4);
  const QList<double> ten{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(ActivitySegmenter::percentile(ten, 0.5), 5);
  EXPECT_EQ(ActivitySegmenter::percentile(ten, 0.9), 9);
  EXPECT_EQ(ActivitySegmenter::percentile(ten, 0), 1);
  EXPECT_EQ(ActivitySegmenter::percentile(ten, 7), 10);
}

TEST(ActivityIntervalMeasures, WorkingByHourSplitsAtHoursAndCapsASegmentAt48Slices) {
  const ReportCalendar utcCalendar = calendarIn("UTC");
  using M = QMap<int, double>;
  EXPECT_EQ(ActivitySegmenter::workingByHour({seg(ReportBand::working, utc(2025, 3, 12, 9, 40), utc(2025, 3, 12, 11, 15))},
                                             utcCalendar),
            (M{{9, 1200}, {10, 3600}, {11, 900}}));
  EXPECT_EQ(ActivitySegmenter::workingByHour({seg(ReportBand::working, utc(2025, 3, 12, 23, 30), utc(2025, 3, 13, 0, 30)),
                                              seg(ReportBand::idle, H10, H10 + 600)},
                                             utcCalendar),
            (M{{23, 1800}, {0, 1800}}));
  // 72 hours from 10:00: the first 48 slices are two whole days, 3,600 s in every hour.
  const M capped = ActivitySegmenter::workingByHour({seg(ReportBand::working, H10, H10 + 72 * 3600)}, utcCalendar);
  ASSERT_EQ(capped.size(), 24);
  for (const double seconds : capped) EXPECT_EQ(seconds, 7200);
}

}  // namespace
