#include "usage/local_zone_offsets.h"

namespace {

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kHourMs = 3'600'000;

qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

LocalZoneOffsets::LocalZoneOffsets() : zone_(QTimeZone::systemTimeZone()) {}

int LocalZoneOffsets::offsetAt(qint64 ms) {
  if (ms >= from_ && ms < to_) return offset_;
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  offset_ = zone_.offsetFromUtc(at);
  // The stretch from this instant to the zone's next transition (at most 30 days) keeps it.
  from_ = ms;
  to_ = ms + 30 * kDayMs;
  if (zone_.hasTransitions()) {
    const QTimeZone::OffsetData next = zone_.nextTransition(at);
    if (next.atUtc.isValid()) to_ = std::min(to_, next.atUtc.toMSecsSinceEpoch());
  }
  if (to_ <= from_) to_ = from_ + 1;
  return offset_;
}

int LocalZoneOffsets::hourOf(qint64 ms) {
  const qint64 local = ms + qint64(offsetAt(ms)) * 1000;
  return int(floorDiv(local, kHourMs) - floorDiv(local, kDayMs) * 24);
}

qint64 LocalZoneOffsets::dayOf(qint64 ms) { return floorDiv(ms + qint64(offsetAt(ms)) * 1000, kDayMs); }

QDateTime LocalZoneOffsets::startOfDay(qint64 day) const {
  return QDate(1970, 1, 1).addDays(day).startOfDay(zone_);
}
