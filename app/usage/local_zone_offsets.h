// The local time zone's offset from UTC at many instants, asked of the zone only once per stretch
// between two of its transitions (turns arrive in time order, so nearly every look-up is a hit).
#pragma once

#include <QDateTime>
#include <QTimeZone>

class LocalZoneOffsets {
 public:
  LocalZoneOffsets();

  // Seconds east of UTC at `ms` (ms since 1970).
  int offsetAt(qint64 ms);
  // The local hour (0-23) and the local day number (days since 1970-01-01) of `ms`.
  int hourOf(qint64 ms);
  qint64 dayOf(qint64 ms);
  // The start of local day `day` as an instant.
  QDateTime startOfDay(qint64 day) const;

 private:
  QTimeZone zone_;
  qint64 from_ = 1;
  qint64 to_ = 0;
  int offset_ = 0;
};
