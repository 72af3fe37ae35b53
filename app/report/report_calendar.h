// The calendar a report reckons days, weeks and months in: a time zone and the first weekday of a
// week. A value, so tests choose their own; `current()` is the user's.
//
// Moments are seconds since 1970. Weekday numbers are the Gregorian calendar's, 1 = Sunday to
// 7 = Saturday.
#pragma once

#include <QDate>
#include <QTimeZone>
#include <optional>

struct ReportCalendar {
  QTimeZone zone = QTimeZone::systemTimeZone();
  Qt::DayOfWeek firstWeekday = Qt::Monday;

  // The system time zone and the first weekday of the user's locale.
  static ReportCalendar current();

  // The calendar day that holds `moment`.
  QDate date(double moment) const;
  // The first moment of `day` (midnight, or the first existing time when midnight is skipped). A
  // date the zone has no instant of (a whole day skipped) starts where the next date starts, so its
  // day is empty.
  double startOfDay(const QDate& day) const;
  // The first moment of the day after `day`: the end of `day`, 23 or 25 hours after its start
  // across a daylight-saving change.
  double startOfNextDay(const QDate& day) const { return startOfDay(day.addDays(1)); }
  double startOfDay(double moment) const { return startOfDay(date(moment)); }
  // The start of the week (from `firstWeekday`) and of the month that hold `moment`.
  double startOfWeek(double moment) const;
  double startOfMonth(double moment) const;
  // `minuteOfDay` minutes after midnight of `day` as the clock shows them: a time that a
  // daylight-saving jump skips gives the next existing time (the moment of the jump), and a time
  // shown twice gives its first occurrence. Nothing for a minute outside 0 ..< 1440.
  std::optional<double> atMinute(const QDate& day, int minuteOfDay) const;
  // The wall-clock hour (0 to 23) that holds `moment`, and where that hour ends: at the next
  // local hour or at the zone's next offset change, whichever comes first.
  struct Hour {
    int hour = 0;
    double end = 0;
  };
  Hour hourAt(double moment) const;
  // 1 = Sunday ... 7 = Saturday.
  static int weekdayNumber(const QDate& day);
};
