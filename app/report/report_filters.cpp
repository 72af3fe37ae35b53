#include "report/report_filters.h"

DateInterval ReportFilters::range(double now, const ReportCalendar& calendar) const {
  if (preset == ReportRangePreset::custom && customRange) return *customRange;
  return ReportRangePresets::interval(preset, now, calendar).value_or(DateInterval{now, now});
}
