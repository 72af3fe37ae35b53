// Each suite runs in its own ctest entry under its zone's TZ (tests.cmake), so the user's current
// calendar of the presets is that zone too.
#include <gtest/gtest.h>

#include "report/activity_segmenter.h"
#include "report/report_builder.h"
#include "report_fixture.h"

using namespace reportlog;

namespace {

bool runsIn(const char* zone) { return qgetenv("TZ") == zone; }

TimeboxSpec everyWeekday() {
  TimeboxSpec box;
  box.weekdays = {1, 2, 3, 4, 5, 6, 7};
  return box;
}

ActivitySegment zoneWork(double from, double to) { return {"S", ReportBand::working, from, to}; }

// The entry of the walk that starts at `day`, over a working segment that fills `date` whole.
ReportDay dayFilledWithWork(const ReportCalendar& cal, const QDate& date) {
  const double start = cal.startOfDay(date);
  const double end = cal.startOfNextDay(date);
  const QList<ReportDay> days = ReportBuilder::days({zoneWork(start, end)}, {}, {}, {start, end}, everyWeekday(), cal, {});
  return days.isEmpty() ? ReportDay{} : days.first();
}

TEST(ReportZoneNewYork, HoursFollowTheWallClockAcrossBothChanges) {
  if (!runsIn("America/New_York")) GTEST_SKIP() << "runs under TZ=America/New_York";
  const ReportCalendar cal = ReportCalendar::current();
  const QList<ActivitySegment> fallBack{zoneWork(utc(2025, 11, 2, 4, 30), utc(2025, 11, 2, 7, 30))};
  EXPECT_EQ(ActivitySegmenter::workingByHour(fallBack, cal), (QMap<int, double>{{0, 1800}, {1, 7200}, {2, 1800}}));
  EXPECT_EQ(ReportBuilder::metrics({}, {}, fallBack, cal).busiestHour, 1);
  EXPECT_EQ(ActivitySegmenter::workingByHour({zoneWork(utc(2025, 3, 9, 6, 30), utc(2025, 3, 9, 7, 30))}, cal),
            (QMap<int, double>{{1, 1800}, {3, 1800}}));

  const double mar9 = cal.startOfDay(QDate(2025, 3, 9));
  const double mar10 = cal.startOfDay(QDate(2025, 3, 10));
  const QList<ReportDay> days = ReportBuilder::days({zoneWork(mar9, mar10)}, {}, {},
                                                    {cal.startOfDay(QDate(2025, 3, 8)), cal.startOfDay(QDate(2025, 3, 11))},
                                                    everyWeekday(), cal, {});
  ASSERT_EQ(days.size(), 3);  // the walk reaches 11 March, whose box lies after the range
  EXPECT_EQ(days[1].workingOutside, 50400);
  EXPECT_EQ(days[2].day, utc(2025, 3, 10, 4));
}

TEST(ReportZoneSaoPaulo, DaysOfTwentyThreeAndTwentyFiveHoursAndThePresets) {
  if (!runsIn("America/Sao_Paulo")) GTEST_SKIP() << "runs under TZ=America/Sao_Paulo";
  const ReportCalendar cal = ReportCalendar::current();
  const QList<ReportDay> days = ReportBuilder::days(
      {}, {}, {}, {cal.startOfDay(QDate(2018, 11, 4)), cal.startOfDay(QDate(2018, 11, 6))}, everyWeekday(), cal, {});
  ASSERT_EQ(days.size(), 2);
  EXPECT_EQ(days[0].day, utc(2018, 11, 4, 3));
  EXPECT_EQ(days[1].day, utc(2018, 11, 5, 2));
  EXPECT_EQ(dayFilledWithWork(cal, QDate(2018, 11, 4)).workingOutside, 50400);
  EXPECT_EQ(dayFilledWithWork(cal, QDate(2019, 2, 16)).workingOutside, 57600);

  using P = ReportRangePreset;
  EXPECT_EQ(ReportRangePresets::interval(P::yesterday, local("America/Sao_Paulo", 2018, 11, 5, 10), cal),
            (DateInterval{utc(2018, 11, 4, 3), utc(2018, 11, 5, 2)}));
  EXPECT_EQ(ReportRangePresets::interval(P::yesterday, local("America/Sao_Paulo", 2019, 2, 17, 10), cal),
            (DateInterval{utc(2019, 2, 16, 2), utc(2019, 2, 17, 3)}));
  EXPECT_EQ(ReportRangePresets::interval(P::last7, local("America/Sao_Paulo", 2018, 11, 10, 10), cal)->start,
            utc(2018, 11, 4, 3));

  ReportInput input;
  input.filters.preset = P::thisMonth;
  input.calendar = cal;
  const ReportSnapshot s = input.build(local("America/Sao_Paulo", 2025, 3, 12, 15, 30));
  EXPECT_EQ(s.range->start, utc(2025, 3, 1, 3));
}

TEST(ReportZoneKolkata, HoursOfAHalfHourOffset) {
  if (!runsIn("Asia/Kolkata")) GTEST_SKIP() << "runs under TZ=Asia/Kolkata";
  const ReportCalendar cal = ReportCalendar::current();
  EXPECT_EQ(ActivitySegmenter::workingByHour(
                {zoneWork(local("Asia/Kolkata", 2025, 3, 12, 9, 40), local("Asia/Kolkata", 2025, 3, 12, 11, 15))}, cal),
            (QMap<int, double>{{9, 1200}, {10, 3600}, {11, 900}}));
}

TEST(ReportZoneApia, ASkippedDateHasAnEmptyDayAndThePresetsStayNearIt) {
  if (!runsIn("Pacific/Apia")) GTEST_SKIP() << "runs under TZ=Pacific/Apia";
  const ReportCalendar cal = ReportCalendar::current();
  const double dec31 = utc(2011, 12, 30, 10);
  EXPECT_EQ(cal.startOfDay(QDate(2011, 12, 30)), dec31);
  const QList<ReportDay> days = ReportBuilder::days(
      {}, {}, {}, {cal.startOfDay(QDate(2011, 12, 29)), cal.startOfDay(QDate(2012, 1, 1))}, everyWeekday(), cal, {});
  ASSERT_EQ(days.size(), 2);
  EXPECT_EQ(cal.date(days[0].day), QDate(2011, 12, 29));
  EXPECT_EQ(cal.date(days[1].day), QDate(2011, 12, 31));
  EXPECT_EQ(days[1].day, dec31);

  using P = ReportRangePreset;
  EXPECT_EQ(ReportRangePresets::interval(P::yesterday, local("Pacific/Apia", 2011, 12, 31, 10), cal),
            (DateInterval{dec31, dec31}));
  EXPECT_EQ(ReportRangePresets::interval(P::last7, local("Pacific/Apia", 2012, 1, 5, 10), cal)->start, dec31);
}

}  // namespace
