#include "usage/zone_days.h"

#include <QDateTime>

ZoneDays::ZoneDays(QTimeZone zone, qint64 fromMs, qint64 toMs) : zone_(std::move(zone)), fromMs_(fromMs), toMs_(toMs) {
  if (!zone_.isValid() || fromMs_ > toMs_) return;
  const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs_, Qt::UTC);
  bool oneOffset = false;
  if (zone_.hasTransitions()) {
    const QTimeZone::OffsetData next = zone_.nextTransition(from);
    oneOffset = !next.atUtc.isValid() || next.atUtc.toMSecsSinceEpoch() > toMs_;
  } else {
    // Without a list of changes, only a zone that never observes daylight time is known constant.
    oneOffset = !zone_.hasDaylightTime();
  }
  if (oneOffset) offsetMs_ = qint64(zone_.offsetFromUtc(from)) * 1000;
}

QDate ZoneDays::dateOf(qint64 ms) const {
  if (!offsetMs_ || !inStretch(ms)) return QDateTime::fromMSecsSinceEpoch(ms, zone_).date();
  const qint64 local = ms + *offsetMs_;
  const qint64 days = local / kMsPerDay - (local % kMsPerDay < 0 ? 1 : 0);
  return QDate::fromJulianDay(kEpochJulianDay + days);
}

std::optional<qint64> ZoneDays::startOf(const QDate& day) const {
  if (offsetMs_ && day.isValid()) {
    const qint64 start = (day.toJulianDay() - kEpochJulianDay) * kMsPerDay - *offsetMs_;
    if (inStretch(start)) return start;
  }
  const QDateTime start = day.startOfDay(zone_);
  if (!start.isValid()) return std::nullopt;
  return start.toMSecsSinceEpoch();
}
