#include "usage/usage_projection.h"

#include <cmath>

namespace {

using Zone = std::optional<QTimeZone>;

// Local time goes through the system's own conversions, which are much cheaper than a zone's.
QDate localDate(const QDateTime& instant, const Zone& zone) {
  return zone ? instant.toTimeZone(*zone).date() : instant.toLocalTime().date();
}

// The first instant of `day`: midnight, or the first existing time when midnight is skipped.
QDateTime dayStart(const QDate& day, const Zone& zone) {
  return (zone ? day.startOfDay(*zone) : day.startOfDay()).toUTC();
}

// The start of the date after the one that holds `dayStartInstant`; invalid when the zone has none.
QDateTime nextDayStart(const QDateTime& dayStartInstant, const Zone& zone) {
  const QDate next = localDate(dayStartInstant, zone).addDays(1);
  return next.isValid() ? dayStart(next, zone) : QDateTime();
}

QDateTime interpolate(const UsageProjectionPoint& earlier, const UsageProjectionPoint& later) {
  const double fraction =
      (UsageProjection::kThreshold - earlier.percent) / (later.percent - earlier.percent);
  const qint64 span = earlier.date.msecsTo(later.date);
  return earlier.date.addMSecs(static_cast<qint64>(std::llround(static_cast<double>(span) * fraction)));
}

}  // namespace

QList<UsageProjectionPoint> UsageProjection::measured() const {
  QList<UsageProjectionPoint> result;
  for (const UsageProjectionPoint& point : points)
    if (!point.isProjected) result.append(point);
  return result;
}

QList<UsageProjectionPoint> UsageProjection::projected() const {
  QList<UsageProjectionPoint> result;
  for (qsizetype i = 0; i < points.size(); ++i) {
    if (!points[i].isProjected) continue;
    if (result.isEmpty() && i > 0) result.append(points[i - 1]);
    result.append(points[i]);
  }
  return result;
}

int UsageProjection::closedDays(const QDateTime& resetsAt, const QDateTime& now, const Zone& zone) {
  const QDate firstDay = localDate(resetsAt.addSecs(-kCycleSeconds), zone);
  const QDate today = localDate(now, zone);
  if (!firstDay.isValid() || !today.isValid()) return 0;
  return static_cast<int>(std::max<qint64>(firstDay.daysTo(today) - 1, 0));
}

std::optional<UsageProjection> UsageProjection::build(const QList<UsageDayPoint>& daily, double weeklyPercent,
                                                      const QDateTime& resetsAt, const QDateTime& now,
                                                      const Zone& zone) {
  if (!std::isfinite(weeklyPercent) || !(weeklyPercent > 0) || !(resetsAt > now)) return std::nullopt;
  if (closedDays(resetsAt, now, zone) < kMinimumClosedDays) return std::nullopt;

  const QDate firstDate = localDate(resetsAt.addSecs(-kCycleSeconds), zone);
  const QDate todayDate = localDate(now, zone);
  const QDateTime firstDay = dayStart(firstDate, zone);
  const QDateTime today = dayStart(todayDate, zone);

  // The points come earliest first, so the cycle's are at the end: walking back stops at the
  // first point before the cycle instead of comparing every day of a long history.
  QList<UsageDayPoint> cycleDays;
  qint64 cycleTokens = 0;
  for (qsizetype i = daily.size() - 1; i >= 0 && daily[i].day >= firstDay; --i) {
    if (daily[i].day > today) continue;
    cycleDays.prepend(daily[i]);
    cycleTokens += daily[i].tokens;
  }
  if (cycleDays.isEmpty() || cycleTokens <= 0) return std::nullopt;
  const double scale = weeklyPercent / static_cast<double>(cycleTokens);

  UsageProjection projection;
  qint64 running = 0;
  QDateTime day = firstDay;
  while (day.isValid() && day <= today) {
    const QDateTime next = nextDayStart(day, zone);
    // The day's point: the first cycle day whose start lies within this calendar day.
    const UsageDayPoint* match = nullptr;
    for (const UsageDayPoint& point : cycleDays)
      if (point.day >= day && (!next.isValid() || point.day < next)) {
        match = &point;
        break;
      }
    running += match ? match->tokens : 0;
    projection.points.append(
        {day, static_cast<double>(running) * scale, false, match ? match->cost : 0.0, day == today});
    day = next;
  }
  if (projection.points.isEmpty()) return std::nullopt;

  // The rate: the mean of the last three day points before today, in whole tokens.
  qint64 rateTokens = 0;
  qint64 rateCount = 0;
  for (qsizetype i = daily.size() - 1; i >= 0 && rateCount < kRateDays; --i) {
    if (daily[i].day >= today) continue;
    rateTokens += daily[i].tokens;
    ++rateCount;
  }
  const double rate = rateCount > 0 ? static_cast<double>(rateTokens / rateCount) * scale : 0;

  double percent = projection.points.last().percent;
  for (QDateTime day = nextDayStart(projection.points.last().date, zone); day.isValid() && day <= resetsAt;
       day = nextDayStart(day, zone)) {
    percent += rate;
    projection.points.append({day, percent, true, 0, false});
  }

  for (qsizetype i = 1; i < projection.points.size(); ++i) {
    const UsageProjectionPoint& earlier = projection.points[i - 1];
    const UsageProjectionPoint& later = projection.points[i];
    if (earlier.percent < kThreshold && later.percent >= kThreshold) {
      projection.crossing = interpolate(earlier, later);
      break;
    }
  }
  projection.percentAtReset = projection.points.last().percent;
  projection.resetsAt = resetsAt;
  return projection;
}
