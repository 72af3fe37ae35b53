// The periods a report can cover, in picker order. The raw words are the case names.
#pragma once

#include <QString>
#include <optional>

#include "report/report_calendar.h"
#include "kit/date_interval.h"
#include "kit/raw_value_table.h"

enum class ReportRangePreset { today, yesterday, thisWeek, last7, thisMonth, custom };

namespace ReportRangePresets {

inline constexpr RawValueTable<ReportRangePreset, 6> kRaw{{{
    {ReportRangePreset::today, "today"},
    {ReportRangePreset::yesterday, "yesterday"},
    {ReportRangePreset::thisWeek, "thisWeek"},
    {ReportRangePreset::last7, "last7"},
    {ReportRangePreset::thisMonth, "thisMonth"},
    {ReportRangePreset::custom, "custom"},
}}};

inline constexpr auto allCases = kRaw.allCases();

// The localisation key of the preset's label, also its default text.
QString labelKey(ReportRangePreset preset);

// today: start of today to now; yesterday: start of yesterday to start of today; thisWeek: start
// of the week to now; last7: start of the day six days back to now; thisMonth: start of the month
// to now; custom: none (the filter's own range applies).
std::optional<DateInterval> interval(ReportRangePreset preset, double now, const ReportCalendar& calendar);

}  // namespace ReportRangePresets
