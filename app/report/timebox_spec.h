// The user's working-hours box: a daily start and end time, the weekdays it applies to, and the
// threshold after which a handoff counts as idle. A box never crosses midnight.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QSet>
#include <optional>

#include "report/report_calendar.h"
#include "kit/date_interval.h"

struct TimeboxSpec {
  int startMinute = 540;                // minutes after local midnight
  int endMinute = 1080;
  QSet<int> weekdays{2, 3, 4, 5, 6};    // 1 = Sunday ... 7 = Saturday
  double abandonAfter = 600;            // seconds

  // 09:00 to 18:00, Monday to Friday, 600 s.
  static TimeboxSpec standard() { return {}; }

  // The box on the day that holds `day`: from its start to its end minute as the clock shows them
  // (a skipped time gives the next existing one, a repeated time its first occurrence). None when
  // the start is not before the end, or a minute is not a time of day. Weekdays play no part.
  std::optional<DateInterval> box(double day, const ReportCalendar& calendar) const;

  // The four keys, all of them; weekdays ascending.
  QByteArray encode() const;
  // Fails as a whole when a key is missing or of the wrong type (the minutes and weekdays must be
  // whole numbers); other keys are ignored.
  static std::optional<TimeboxSpec> decode(const QJsonObject& object);

  bool operator==(const TimeboxSpec&) const = default;
};
