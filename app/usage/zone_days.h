// The calendar dates of one time zone over a stretch of time, in ms since 1970. When the zone keeps
// one offset from UTC throughout the stretch (all but the weeks of a daylight-saving change), dates
// and day starts are integer arithmetic on that offset, looked up once; near an offset change, and
// outside the stretch, each goes through the zone.
#pragma once

#include <QDate>
#include <QTimeZone>
#include <optional>

class ZoneDays {
 public:
  ZoneDays(QTimeZone zone, qint64 fromMs, qint64 toMs);

  // The calendar date that holds `ms`.
  QDate dateOf(qint64 ms) const;
  // The first instant of `day`: midnight, or the first existing time when midnight is skipped;
  // none when the zone has no instant of that date.
  std::optional<qint64> startOf(const QDate& day) const;
  // Whether the stretch has one offset, so that its dates need no look-up.
  bool hasOneOffset() const { return offsetMs_.has_value(); }

 private:
  static constexpr qint64 kMsPerDay = 86'400'000;
  static constexpr qint64 kEpochJulianDay = 2'440'588;  // 1970-01-01

  bool inStretch(qint64 ms) const { return ms >= fromMs_ && ms <= toMs_; }

  QTimeZone zone_;
  qint64 fromMs_;
  qint64 toMs_;
  std::optional<qint64> offsetMs_;
};
