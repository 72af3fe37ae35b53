#include "report/report_filter_texts.h"

#include <QDateTime>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/ui_language.h"

namespace ReportFilterTexts {

namespace {

QString timeboxClockAt(const ReportCalendar& calendar, const QDate& today, int minute) {
  const std::optional<double> moment = calendar.atMinute(today, minute);
  if (!moment) return {};
  return DurationFormat::clock(QDateTime::fromMSecsSinceEpoch(qint64(*moment * 1000), calendar.zone));
}

// Qt numbers weekdays from Monday = 1; the report from Sunday = 1.
int reportWeekdayNumber(Qt::DayOfWeek day) { return int(day) % 7 + 1; }
int qtWeekday(int reportWeekdayNumber) { return reportWeekdayNumber == 1 ? 7 : reportWeekdayNumber - 1; }

}  // namespace

QString groupLabel(const GroupFilter& filter, const QList<GroupTag>& options) {
  switch (filter.kind()) {
    case GroupFilter::Kind::all: return localized(QStringLiteral("Report Team All"));
    case GroupFilter::Kind::ungrouped: return localized(QStringLiteral("Report Team None"));
    case GroupFilter::Kind::group: break;
  }
  for (const GroupTag& option : options)
    if (option.id == filter.groupId()) return option.name;
  return filter.groupId();
}

QString timeboxLabel(const TimeboxSpec& timebox, const ReportCalendar& calendar, const QDate& today) {
  return localizedFormat(QStringLiteral("Report Timebox Button"),
                         {timeboxClockAt(calendar, today, timebox.startMinute), timeboxClockAt(calendar, today, timebox.endMinute)});
}

QList<Weekday> diasDaSemana(Qt::DayOfWeek firstDay, const QLocale& names) {
  QList<Weekday> days;
  const int first = reportWeekdayNumber(firstDay);
  for (int i = 0; i < 7; ++i) {
    const int number = (first - 1 + i) % 7 + 1;
    days.append({number, names.standaloneDayName(qtWeekday(number), QLocale::NarrowFormat)});
  }
  return days;
}

QList<Weekday> diasDaSemana() {
  const UILanguages::Calendar calendar = UILanguages::calendar(LocalizationManager::shared().currentLanguage());
  return diasDaSemana(calendar.firstDayOfWeek, calendar.names);
}

}  // namespace ReportFilterTexts
