// The report's working days: each calendar day of the range laid against the working-hours box.
#include <algorithm>
#include <cmath>
#include <vector>

#include "report/activity_segmenter.h"
#include "report/report_builder.h"

namespace {

constexpr int kMaxCalendarDays = 400;
constexpr double kFiveHours = 18'000;

// The calendar days of the walk: their dates and their starts, with the start of the day after
// the last one, so day i runs from starts[i] to starts[i + 1]. Computed once; an instant's day
// is found by bisection.
struct DayTable {
  std::vector<QDate> dates;
  std::vector<double> starts;

  DayTable(const DateInterval& range, const ReportCalendar& calendar) {
    QDate date = calendar.date(range.start);
    double start = calendar.startOfDay(date);
    // A range start no calendar date holds (far outside the zone's years) gives no days.
    for (int n = 0; n < kMaxCalendarDays && date.isValid() && start <= range.end; ++n) {
      dates.push_back(date);
      starts.push_back(start);
      date = date.addDays(1);
      start = calendar.startOfDay(date);
    }
    starts.push_back(start);
  }
  std::size_t size() const { return dates.size(); }
};

// The indices of the items that overlap each day, each day's list in the items' own order.
template <typename Item>
std::vector<std::vector<qsizetype>> byDay(const QList<Item>& items, const DayTable& table) {
  std::vector<std::vector<qsizetype>> buckets(table.size());
  for (qsizetype i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (!(item.end > item.start)) continue;
    const auto first = std::upper_bound(table.starts.begin(), table.starts.end(), item.start);
    const auto last = std::lower_bound(table.starts.begin(), table.starts.end(), item.end);
    const std::size_t from = first == table.starts.begin() ? 0 : static_cast<std::size_t>(first - table.starts.begin()) - 1;
    const std::size_t to = std::min(table.size(), static_cast<std::size_t>(last - table.starts.begin()));
    for (std::size_t d = from; d < to; ++d) buckets[d].push_back(i);
  }
  return buckets;
}

template <typename Item>
QList<Item> picked(const QList<Item>& items, const std::vector<qsizetype>& indices) {
  QList<Item> list;
  list.reserve(static_cast<qsizetype>(indices.size()));
  for (const qsizetype i : indices) list << items[i];
  return list;
}

}  // namespace

namespace ReportBuilder {

std::optional<DateInterval> intersect(const DateInterval& a, const DateInterval& b) {
  const double start = std::max(a.start, b.start);
  const double end = std::min(a.end, b.end);
  if (!(end > start)) return std::nullopt;
  return DateInterval{start, end};
}

QList<DateInterval> clipAll(const QList<DateInterval>& intervals, const DateInterval& range) {
  QList<DateInterval> cut;
  for (const DateInterval& interval : intervals)
    if (const auto overlap = intersect(interval, range)) cut << *overlap;
  return cut;
}

QList<ReportDay> days(const QList<ActivitySegment>& segments, const QList<DateInterval>& cockpit,
                      const QList<DateInterval>& gaps, const DateInterval& range, const TimeboxSpec& timebox,
                      const ReportCalendar& calendar, const QList<WindowDeadTime>& deadTimeWindows) {
  QList<ActivitySegment> gapSegments;
  for (const DateInterval& gap : gaps) gapSegments << ActivitySegment{std::nullopt, ReportBand::unobserved, gap.start, gap.end};

  const DayTable table(range, calendar);
  const auto segmentsByDay = byDay(segments, table);
  const auto gapsByDay = byDay(gapSegments, table);
  const auto cockpitByDay = byDay(cockpit, table);

  QList<ReportDay> result;
  for (std::size_t d = 0; d < table.size(); ++d) {
    const double dayStart = table.starts[d];
    const double nextStart = table.starts[d + 1];
    // A date the zone skipped whole has an empty day.
    if (!(nextStart > dayStart)) continue;
    if (!timebox.weekdays.contains(ReportCalendar::weekdayNumber(table.dates[d]))) continue;
    const std::optional<DateInterval> wholeBox = timebox.box(dayStart, calendar);
    if (!wholeBox) continue;
    const std::optional<DateInterval> box = intersect(*wholeBox, range);
    if (!box) continue;

    const QList<ActivitySegment> daySessionSegments = picked(segments, segmentsByDay[d]);
    ReportDay day;
    day.day = dayStart;
    day.box = *box;
    if (*wholeBox != *box) day.wholeBox = *wholeBox;
    day.segments = ActivitySegmenter::clip(daySessionSegments, *box) +
                   ActivitySegmenter::clip(picked(gapSegments, gapsByDay[d]), *box);
    const double wholeDayWork = bandTotal(ActivitySegmenter::clip(daySessionSegments, {dayStart, nextStart}), ReportBand::working);
    const double outside = wholeDayWork - day.total(ReportBand::working);
    day.workingOutside = std::isnan(outside) ? 0 : std::max(0.0, outside);
    for (const WindowDeadTime& window : deadTimeWindows)
      if (box->contains(window.resetsAt)) day.deadTimeWindows << window;
    const double fiveHourUnits = box->duration() / kFiveHours;
    if (fiveHourUnits > 0) day.windowUtilization = static_cast<double>(day.deadTimeWindows.size()) / fiveHourUnits;
    day.cockpit = clipAll(picked(cockpit, cockpitByDay[d]), *box);
    result << day;
  }
  return result;
}

}  // namespace ReportBuilder
