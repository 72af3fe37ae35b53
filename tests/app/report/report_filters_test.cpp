// The report's period presets, the working-hours box of a day and the small report values, in a
// calendar chosen by the test (New York, where 9 March and 2 November 2025 change the clocks).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QTimeZone>

#include "report/group_tag.h"
#include "report/report_day.h"
#include "report/report_filters.h"
#include "report/report_totals.h"
#include "report/timebox_spec.h"

namespace {

const QTimeZone kNewYork("America/New_York");

double at(int year, int month, int day, int hour, int minute = 0) {
  return static_cast<double>(QDateTime(QDate(year, month, day), QTime(hour, minute), kNewYork).toSecsSinceEpoch());
}

ReportCalendar calendar(Qt::DayOfWeek first) { return {kNewYork, first}; }

const double kNow = at(2025, 3, 12, 15, 30);  // Wednesday

}  // namespace

TEST(ReportRangePreset, EveryPresetOnAWednesdayAfternoon) {
  using R = ReportRangePreset;
  struct Case {
    R preset;
    Qt::DayOfWeek first;
    std::optional<DateInterval> expected;
  };
  const Case cases[] = {
      {R::today, Qt::Monday, DateInterval{at(2025, 3, 12, 0), kNow}},
      {R::yesterday, Qt::Monday, DateInterval{at(2025, 3, 11, 0), at(2025, 3, 12, 0)}},
      {R::thisWeek, Qt::Monday, DateInterval{at(2025, 3, 10, 0), kNow}},
      {R::thisWeek, Qt::Sunday, DateInterval{at(2025, 3, 9, 0), kNow}},
      {R::thisWeek, Qt::Wednesday, DateInterval{at(2025, 3, 12, 0), kNow}},
      {R::thisWeek, Qt::Thursday, DateInterval{at(2025, 3, 6, 0), kNow}},
      {R::last7, Qt::Monday, DateInterval{at(2025, 3, 6, 0), kNow}},  // across the change of clocks
      {R::last7, Qt::Sunday, DateInterval{at(2025, 3, 6, 0), kNow}},
      {R::thisMonth, Qt::Sunday, DateInterval{at(2025, 3, 1, 0), kNow}},
      {R::custom, Qt::Monday, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReportRangePresets::interval(c.preset, kNow, calendar(c.first)), c.expected)
        << ReportRangePresets::kRaw.raw(c.preset) << " first weekday " << c.first;
  // On the first of a month this month is today.
  const double first = at(2025, 4, 1, 10);
  EXPECT_EQ(ReportRangePresets::interval(R::thisMonth, first, calendar(Qt::Monday)),
            ReportRangePresets::interval(R::today, first, calendar(Qt::Monday)));
}

TEST(ReportRangePreset, RawValuesAndLabelsInPickerOrder) {
  QStringList raw, labels;
  for (const ReportRangePreset preset : ReportRangePresets::allCases) {
    raw << ReportRangePresets::kRaw.rawString(preset);
    labels << ReportRangePresets::labelKey(preset);
    EXPECT_EQ(ReportRangePresets::kRaw.find(QStringView(raw.last())), preset);
  }
  EXPECT_EQ(raw, (QStringList{"today", "yesterday", "thisWeek", "last7", "thisMonth", "custom"}));
  EXPECT_EQ(labels.first(), "Report Range Today");
  EXPECT_EQ(labels.last(), "Report Range Custom");
  EXPECT_EQ(ReportRangePresets::kRaw.find(std::string_view("Today")), std::nullopt);
}

TEST(ReportFilters, RangeOfTheFilterSet) {
  ReportFilters filters;
  EXPECT_EQ(filters.range(kNow, calendar(Qt::Monday)), (DateInterval{at(2025, 3, 12, 0), kNow}));
  filters.preset = ReportRangePreset::custom;
  EXPECT_EQ(filters.range(kNow, calendar(Qt::Monday)), (DateInterval{kNow, kNow}));
  // The user's own range stands as it is, in the future and across months too.
  const DateInterval own{at(2025, 11, 20, 13, 7), at(2026, 2, 3, 8, 1)};
  filters.customRange = own;
  EXPECT_EQ(filters.range(kNow, calendar(Qt::Monday)), own);
  EXPECT_EQ(filters.range(kNow), own);

  ReportFilters a, b;
  b.customRange = own;
  EXPECT_NE(a, b);  // even while the preset is today
  EXPECT_EQ(a, ReportFilters{});
  b = a;
  b.group = GroupFilter::group("g1");
  EXPECT_NE(a, b);
  EXPECT_EQ(GroupFilter::group("g1"), GroupFilter::group("g1"));
  EXPECT_NE(GroupFilter::group("g1"), GroupFilter::group("g2"));
  EXPECT_NE(GroupFilter::ungrouped(), GroupFilter::all());
}

TEST(TimeboxSpec, TheBoxOfADay) {
  struct Case {
    int start, end;
    int year, month, day;
    std::optional<DateInterval> expected;
  };
  const Case cases[] = {
      {540, 1080, 2025, 3, 12, DateInterval{at(2025, 3, 12, 9), at(2025, 3, 12, 18)}},
      {540, 1080, 2025, 3, 15, DateInterval{at(2025, 3, 15, 9), at(2025, 3, 15, 18)}},  // a Saturday
      {540, 540, 2025, 3, 12, std::nullopt},
      {1320, 360, 2025, 3, 12, std::nullopt},  // a night shift crosses midnight
      {0, 1439, 2025, 3, 12, DateInterval{at(2025, 3, 12, 0), at(2025, 3, 12, 23, 59)}},
      {600, 1440, 2025, 3, 12, std::nullopt},  // 24:00 is no time of day
      {-30, 600, 2025, 3, 12, std::nullopt},
      // Clocks jump from 02:00 to 03:00: 02:30 does not exist and the next existing time is 03:00.
      {150, 600, 2025, 3, 9, DateInterval{at(2025, 3, 9, 3), at(2025, 3, 9, 10)}},
      {60, 150, 2025, 3, 9, DateInterval{at(2025, 3, 9, 1), at(2025, 3, 9, 3)}},
      // Clocks fall back from 02:00 to 01:00: 01:30 comes twice and the first one (-04:00) counts.
      {90, 600, 2025, 11, 2, DateInterval{1762061400, at(2025, 11, 2, 10)}},
  };
  for (const Case& c : cases) {
    TimeboxSpec spec;
    spec.startMinute = c.start;
    spec.endMinute = c.end;
    EXPECT_EQ(spec.box(at(c.year, c.month, c.day, 12), calendar(Qt::Monday)), c.expected)
        << c.start << "-" << c.end << " on " << c.month << "/" << c.day;
  }
  // 01:30 at -04:00 is 05:30 UTC; Qt alone would take the later 01:30 at -05:00.
  EXPECT_EQ(QDateTime::fromSecsSinceEpoch(1762061400, Qt::UTC).time(), QTime(5, 30));
}

TEST(TimeboxSpec, WeekdaysAreNumberedFromSunday) {
  EXPECT_EQ(ReportCalendar::weekdayNumber(QDate(2025, 3, 9)), 1);   // Sunday
  EXPECT_EQ(ReportCalendar::weekdayNumber(QDate(2025, 3, 10)), 2);  // Monday
  EXPECT_EQ(ReportCalendar::weekdayNumber(QDate(2025, 3, 15)), 7);  // Saturday
  EXPECT_EQ(TimeboxSpec::standard().weekdays, (QSet<int>{2, 3, 4, 5, 6}));
}

TEST(TimeboxSpec, CodedFormHasTheFourKeys) {
  EXPECT_EQ(TimeboxSpec::standard().encode(), R"({"startMinute":540,"endMinute":1080,"weekdays":[2,3,4,5,6],"abandonAfter":600})");
  const auto decode = [](const char* text) { return TimeboxSpec::decode(QJsonDocument::fromJson(text).object()); };
  EXPECT_EQ(decode(TimeboxSpec::standard().encode()), TimeboxSpec::standard());
  TimeboxSpec odd{480, 1020, {}, 12.5};
  EXPECT_EQ(decode(odd.encode()), odd);
  EXPECT_EQ(decode(R"({"startMinute":1,"endMinute":2,"weekdays":[7,1,1],"abandonAfter":3,"extra":true})"),
            (TimeboxSpec{1, 2, {1, 7}, 3}));
  for (const char* bad : {R"({"startMinute":540,"endMinute":1080,"weekdays":[2]})",
                          R"({"startMinute":540.5,"endMinute":1080,"weekdays":[2],"abandonAfter":600})",
                          R"({"startMinute":"540","endMinute":1080,"weekdays":[2],"abandonAfter":600})",
                          R"({"startMinute":null,"endMinute":1080,"weekdays":[2],"abandonAfter":600})",
                          R"({"startMinute":540,"endMinute":1080,"weekdays":[2.5],"abandonAfter":600})",
                          R"({"startMinute":540,"endMinute":1080,"weekdays":2,"abandonAfter":600})",
                          R"({"startMinute":540,"endMinute":1080,"weekdays":[2],"abandonAfter":"600"})",
                          R"({"startMinute":5e10,"endMinute":1080,"weekdays":[2],"abandonAfter":600})"})
    EXPECT_EQ(decode(bad), std::nullopt) << bad;
}

TEST(ReportDay, BandTotals) {
  const double ten = at(2025, 3, 12, 10);
  ReportDay day;
  day.segments = {{QString("S"), ReportBand::working, ten, ten + 3600},
                  {QString("S"), ReportBand::idle, ten + 3600, ten + 5400},
                  {QString("T"), ReportBand::working, ten + 7200, ten + 8100},
                  {QString("T"), ReportBand::working, ten + 9000, ten + 8000}};
  EXPECT_EQ(day.total(ReportBand::working), 4500);
  EXPECT_EQ(day.total(ReportBand::idle), 1800);
  EXPECT_EQ(day.total(ReportBand::awaitingHuman), 0);
  day.day = at(2025, 3, 12, 0);
  EXPECT_EQ(day.id(), day.day);
}

TEST(ReportTotals, EmptyTotalsHaveNoCostsAndNoAdvice) {
  const ReportTotals totals;
  EXPECT_EQ(totals.cost, std::nullopt);
  EXPECT_EQ(totals.measuredCost, std::nullopt);
  EXPECT_EQ(totals.deadTimeHistogram, std::nullopt);
  EXPECT_EQ(totals.busiestHour, std::nullopt);
  EXPECT_EQ(totals.planAdvice, PlanAdvice::none);
  EXPECT_EQ(totals.sessions, 0);
  EXPECT_EQ(totals.agentHours, 0);
}

TEST(GroupTag, EqualityAndHashingUseAllThreeFields) {
  const GroupTag plain{"g1", "Backend", std::nullopt};
  const GroupTag coloured{"g1", "Backend", QString("C15F3C")};
  const GroupTag emptyColour{"g1", "Backend", QString()};
  EXPECT_NE(plain, coloured);
  EXPECT_NE(plain, emptyColour);
  EXPECT_EQ(coloured, (GroupTag{"g1", "Backend", QString("C15F3C")}));
  EXPECT_EQ(QSet<GroupTag>({plain, coloured, emptyColour, plain}).size(), 3);
}
