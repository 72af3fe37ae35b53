#include "report/report_range_preset.h"

namespace ReportRangePresets {

QString labelKey(ReportRangePreset preset) {
  switch (preset) {
    case ReportRangePreset::today: return QStringLiteral("Report Range Today");
    case ReportRangePreset::yesterday: return QStringLiteral("Report Range Yesterday");
    case ReportRangePreset::thisWeek: return QStringLiteral("Report Range This Week");
    case ReportRangePreset::last7: return QStringLiteral("Report Range Last 7");
    case ReportRangePreset::thisMonth: return QStringLiteral("Report Range This Month");
    case ReportRangePreset::custom: break;
  }
  return QStringLiteral("Report Range Custom");
}

std::optional<DateInterval> interval(ReportRangePreset preset, double now, const ReportCalendar& calendar) {
  const QDate today = calendar.date(now);
  if (!today.isValid()) return std::nullopt;
  const double startOfToday = calendar.startOfDay(today);
  switch (preset) {
    case ReportRangePreset::today: return DateInterval{startOfToday, now};
    case ReportRangePreset::yesterday: return DateInterval{calendar.startOfDay(today.addDays(-1)), startOfToday};
    case ReportRangePreset::thisWeek: return DateInterval{calendar.startOfWeek(now), now};
    case ReportRangePreset::last7: return DateInterval{calendar.startOfDay(today.addDays(-6)), now};
    case ReportRangePreset::thisMonth: return DateInterval{calendar.startOfMonth(now), now};
    case ReportRangePreset::custom: break;
  }
  return std::nullopt;
}

}  // namespace ReportRangePresets
