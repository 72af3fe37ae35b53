#include "report/report_calendar.h"

#include <QDateTime>
#include <QLocale>
#include <QList>
#include <algorithm>
#include <cmath>

#include "kit/ui_language.h"

namespace {

constexpr qint64 kDaySeconds = 86'400;

double secondsOf(const QDateTime& moment) { return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0; }

}  // namespace

ReportCalendar ReportCalendar::current() {
  // The first weekday is the region's; the interface language plays no part in it.
  return {QTimeZone::systemTimeZone(), UILanguages::calendar(UILanguage::english).firstDayOfWeek};
}

QDate ReportCalendar::date(double moment) const {
  return QDateTime::fromMSecsSinceEpoch(std::llround(moment * 1000.0), zone).date();
}

double ReportCalendar::startOfDay(const QDate& day) const {
  // Qt gives no valid start for a date the zone skipped whole; the next date that has one starts it.
  for (QDate date = day; date.isValid() && date <= day.addDays(3); date = date.addDays(1)) {
    const QDateTime start = date.startOfDay(zone);
    if (start.isValid()) return secondsOf(start);
  }
  return secondsOf(day.startOfDay(zone));
}

ReportCalendar::Hour ReportCalendar::hourAt(double moment) const {
  const qint64 ms = std::llround(std::floor(moment * 1000.0));
  const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  const qint64 offsetMs = static_cast<qint64>(zone.offsetFromUtc(utc)) * 1000;
  constexpr qint64 kHourMs = 3'600'000;
  const qint64 local = ms + offsetMs;
  const qint64 intoHour = ((local % kHourMs) + kHourMs) % kHourMs;
  const qint64 intoDay = ((local % (24 * kHourMs)) + 24 * kHourMs) % (24 * kHourMs);
  double end = static_cast<double>(ms - intoHour + kHourMs) / 1000.0;
  if (zone.hasTransitions()) {
    const QTimeZone::OffsetData next = zone.nextTransition(utc);
    if (next.atUtc.isValid()) end = std::min(end, secondsOf(next.atUtc));
  }
  return {static_cast<int>(intoDay / kHourMs), end};
}

double ReportCalendar::startOfWeek(double moment) const {
  const QDate day = date(moment);
  const int back = (day.dayOfWeek() - static_cast<int>(firstWeekday) + 7) % 7;
  return startOfDay(day.addDays(-back));
}

double ReportCalendar::startOfMonth(double moment) const {
  const QDate day = date(moment);
  return startOfDay(QDate(day.year(), day.month(), 1));
}

int ReportCalendar::weekdayNumber(const QDate& day) { return day.dayOfWeek() % 7 + 1; }

std::optional<double> ReportCalendar::atMinute(const QDate& day, int minuteOfDay) const {
  if (!day.isValid() || minuteOfDay < 0 || minuteOfDay >= 24 * 60) return std::nullopt;
  // The wall-clock time read as if it were UTC, then each offset the zone uses around that day
  // tried in turn: the offsets under which the time exists give its occurrences.
  const qint64 wall = QDateTime(day, QTime(minuteOfDay / 60, minuteOfDay % 60), Qt::UTC).toSecsSinceEpoch();
  const auto utc = [](qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); };
  QList<int> offsets{zone.offsetFromUtc(utc(wall - 2 * kDaySeconds))};
  QList<qint64> transitions;
  if (zone.hasTransitions())
    for (const QTimeZone::OffsetData& t : zone.transitions(utc(wall - 2 * kDaySeconds), utc(wall + 2 * kDaySeconds))) {
      offsets << t.offsetFromUtc;
      transitions << t.atUtc.toSecsSinceEpoch();
    }
  std::optional<qint64> first;
  for (const int offset : offsets) {
    const qint64 candidate = wall - offset;
    if (zone.offsetFromUtc(utc(candidate)) == offset && (!first || candidate < *first)) first = candidate;
  }
  if (first) return static_cast<double>(*first);
  // Skipped by a jump forward: the next existing time is the moment of the jump.
  for (qsizetype i = 0; i < transitions.size(); ++i) {
    const int before = offsets[i];
    const int after = offsets[i + 1];
    if (after > before && wall >= transitions[i] + before && wall < transitions[i] + after)
      return static_cast<double>(transitions[i]);
  }
  return std::nullopt;
}
