// The texts of the Report tab's filter bar and time-box sheet: the group menu's label, the
// time-box button's label and the weekday buttons in the order of the user's week. Pure functions;
// main thread only because they read the interface language.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include "groups/group_filter.h"
#include "report/group_tag.h"
#include "report/report_calendar.h"
#include "report/timebox_spec.h"

namespace ReportFilterTexts {

// "Report Team All", "Report Team None", or the name of the first option with the group's id
// (the id itself when none has it).
QString groupLabel(const GroupFilter& filter, const QList<GroupTag>& options);
// "Report Timebox Button" with the box's start and end as times of day on `today`; a minute the
// calendar cannot form on that day gives an empty part.
QString timeboxLabel(const TimeboxSpec& timebox, const ReportCalendar& calendar, const QDate& today);

// One weekday button: its number (1 = Sunday ... 7 = Saturday) and its very short name.
struct Weekday {
  int numero = 0;
  QString rotulo;

  bool operator==(const Weekday&) const = default;
};
// The seven weekdays from `firstDay` on, named in `names`' language.
QList<Weekday> diasDaSemana(Qt::DayOfWeek firstDay, const QLocale& names);
// The same for the interface language and the user's first weekday.
QList<Weekday> diasDaSemana();

}  // namespace ReportFilterTexts
