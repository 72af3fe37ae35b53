// One working day of a report: its box, its bands and cockpit time inside the box, the work
// outside it and the usage-window resets that fell in it.
#pragma once

#include <QList>
#include <optional>

#include "report/activity_segment.h"
#include "report/report_band.h"
#include "kit/date_interval.h"
#include "usage/window_dead_time.h"

struct ReportDay {
  double day = 0;  // the start of the calendar day, seconds since 1970
  DateInterval box;  // the working-hours box cut to the report's range
  // The whole working-hours box of the day, uncut; absent when it equals `box`.
  std::optional<DateInterval> wholeBox;
  QList<ActivitySegment> segments;
  QList<DateInterval> cockpit;
  double workingOutside = 0;  // seconds
  QList<WindowDeadTime> deadTimeWindows;
  std::optional<double> windowUtilization;

  // Lists tell days apart by their start.
  double id() const { return day; }
  // The hours a bar spreads the day over: the whole box, so a day the range cuts (today in a
  // range that ends now) keeps the hour scale of the full days beside it.
  DateInterval span() const { return wholeBox.value_or(box); }
  // Seconds of `band` over the day's segments; a segment ending before it starts adds nothing.
  double total(ReportBand band) const;

  bool operator==(const ReportDay&) const = default;
};
