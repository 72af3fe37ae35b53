// Bytes become a report: the first eight choose the zone, the range and the time box, the rest are
// activity-log lines read through the log's range reader. Every snapshot must keep its promises:
// segments inside the range with positive length, wall-clock work never above agent hours, rows
// in report order, every figure finite.
#include <QByteArray>
#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "report/activity_range_reader.h"
#include "report/report_builder.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void finite(double value) { check(std::isfinite(value)); }
void finite(const std::optional<double>& value) {
  if (value) finite(*value);
}

const char* const kZones[] = {"UTC", "America/New_York", "America/Sao_Paulo", "Asia/Kolkata", "Pacific/Apia",
                              "Europe/Berlin"};

void checkSnapshot(const ReportSnapshot& s, const DateInterval& range) {
  for (const ActivitySegment& segment : s.segments) {
    check(segment.end > segment.start);
    check(segment.start >= range.start && segment.end <= range.end);
  }
  for (const ReportDay& day : s.days)
    for (const ActivitySegment& segment : day.segments) check(segment.end > segment.start);
  const ReportTotals& t = s.totals;
  check(t.wallWorking <= t.agentHours * (1 + 1e-9) + 1e-6);
  for (qsizetype i = 1; i < s.rows.size(); ++i) {
    const double before = s.rows[i - 1].workingTime();
    const double after = s.rows[i].workingTime();
    check(before > after || (before == after && s.rows[i - 1].lastAt.value_or(-INFINITY) >= s.rows[i].lastAt.value_or(-INFINITY)));
  }
  for (const double v : {t.agentHours, t.wallWorking, t.awaitingHuman, t.idle, t.unobserved, t.cockpitOpen,
                         t.cockpitFocus, t.decisionTime, t.busiestHourWork, s.workingOutsideTimebox})
    finite(v);
  for (const auto& v : {t.cost, t.measuredCost, t.latencyP50, t.latencyP90, t.medianWorkBlock, t.longestWorkBlock,
                        t.firstWorkAt, t.lastWorkAt, t.deadTimeMedian, t.windowUtilizationMedian})
    finite(v);
  for (const ReportDay& day : s.days) {
    finite(day.workingOutside);
    finite(day.windowUtilization);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  const ReportCalendar calendar{QTimeZone(kZones[data[0] % std::size(kZones)]), Qt::Monday};
  // A range of up to 40 days starting somewhere in 2024 to 2026, and a box of whole quarter hours.
  const double start = 1704067200.0 + (data[1] | data[2] << 8) * 1800.0;
  const double length = (data[3] % 40 + 1) * 86400.0 - data[4] * 60.0;
  TimeboxSpec box;
  box.startMinute = data[5] % 96 * 15;
  box.endMinute = data[6] % 97 * 15;
  box.weekdays = {};
  for (int d = 0; d < 7; ++d)
    if (data[7] >> d & 1) box.weekdays.insert(d + 1);
  box.abandonAfter = data[7] >> 7 ? 0 : 600;

  ActivityRangeReader reader(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
  const std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t newline = text.find('\n', from);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    reader.read(text.substr(from, end - from));
    from = end + 1;
  }
  const ActivityEvents events = reader.take();

  ReportFilters filters;
  filters.preset = ReportRangePreset::custom;
  filters.customRange = DateInterval{start, start + length};
  const ReportSnapshot snapshot = ReportBuilder::build(events, {}, {}, {}, filters, box, calendar, start + length / 2,
                                                       {}, 0, std::nullopt);
  checkSnapshot(snapshot, *filters.customRange);
  return 0;
}
