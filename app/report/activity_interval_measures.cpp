// The interval measures of ActivitySegmenter: unions, totals, wall-clock time, latencies,
// percentiles and working time by hour.
#include <algorithm>
#include <cmath>

#include "report/activity_segmenter.h"

namespace {

// One segment contributes at most this many hour slices to the hour figures.
constexpr int kMaxHourSlices = 48;

}  // namespace

namespace ActivitySegmenter {

QList<DateInterval> unite(QList<DateInterval> intervals) {
  intervals.removeIf([](const DateInterval& i) { return !(i.end > i.start); });
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const DateInterval& a, const DateInterval& b) { return a.start < b.start; });
  QList<DateInterval> united;
  for (const DateInterval& interval : intervals) {
    if (!united.isEmpty() && interval.start <= united.last().end)
      united.last().end = std::max(united.last().end, interval.end);
    else
      united << interval;
  }
  return united;
}

double total(const QList<DateInterval>& intervals) {
  double seconds = 0;
  for (const DateInterval& interval : intervals) seconds += interval.end - interval.start;
  return seconds;
}

QList<DateInterval> wallClock(const QList<SessionTimeline>& timelines, ReportBand band) {
  QList<DateInterval> intervals;
  for (const SessionTimeline& timeline : timelines)
    for (const ActivitySegment& segment : timeline.segments)
      if (segment.band == band) intervals << DateInterval{segment.start, std::max(segment.end, segment.start)};
  return unite(std::move(intervals));
}

QList<double> humanLatencies(const SessionTimeline& timeline) {
  QList<double> latencies;
  double wait = 0;
  bool waiting = false;
  for (const ActivitySegment& segment : timeline.segments) {
    switch (segment.band) {
      case ReportBand::awaitingHuman:
      case ReportBand::idle:
        wait += segment.length();
        waiting = true;
        break;
      case ReportBand::working:
        if (waiting && wait > 0) latencies << wait;
        [[fallthrough]];
      case ReportBand::unobserved:
        wait = 0;
        waiting = false;
        break;
    }
  }
  return latencies;
}

std::optional<double> percentile(QList<double> values, double p) {
  if (values.isEmpty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  const double rank = std::ceil(n * p);
  // Compared as doubles first, so a huge or odd p cannot overflow the index.
  const qsizetype index = !(rank - 1 > 0) ? 0 : rank - 1 >= n - 1 ? values.size() - 1 : static_cast<qsizetype>(rank - 1);
  return values[index];
}

QMap<int, double> workingByHour(const QList<ActivitySegment>& segments, const ReportCalendar& calendar) {
  QMap<int, double> hours;
  for (const ActivitySegment& segment : segments) {
    if (segment.band != ReportBand::working || !(segment.start < segment.end)) continue;
    double cursor = segment.start;
    for (int slice = 0; slice < kMaxHourSlices && cursor < segment.end; ++slice) {
      const ReportCalendar::Hour hour = calendar.hourAt(cursor);
      // A boundary that does not move forward would stall the walk: the segment's end ends it.
      const double boundary = hour.end > cursor ? hour.end : segment.end;
      const double sliceEnd = std::min(segment.end, boundary);
      hours[hour.hour] += sliceEnd - cursor;
      cursor = sliceEnd;
    }
  }
  return hours;
}

}  // namespace ActivitySegmenter
