// Which period and which sessions a report covers. The report builder applies the session
// filters; here the preset and the user's own range become the report's interval.
#pragma once

#include <QString>
#include <optional>

#include "report/report_calendar.h"
#include "report/report_range_preset.h"
#include "groups/group_filter.h"
#include "kit/date_interval.h"

struct ReportFilters {
  ReportRangePreset preset = ReportRangePreset::today;
  std::optional<DateInterval> customRange;  // used only while `preset` is custom
  QString search;
  GroupFilter group = GroupFilter::all();
  std::optional<QString> project;
  std::optional<QString> model;
  bool onlyWithWork = false;
  bool showUnscoped = true;

  // `customRange` unchanged for custom with a range; else the preset's interval in the current
  // calendar; else the empty interval at `now`.
  DateInterval range(double now) const { return range(now, ReportCalendar::current()); }
  DateInterval range(double now, const ReportCalendar& calendar) const;

  // All eight fields, `customRange` included whatever the preset.
  bool operator==(const ReportFilters&) const = default;
};
