#include "usage/usage_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "usage/zone_days.h"

namespace {

using Zone = std::optional<QTimeZone>;

constexpr qint64 kProjectionDayMs = 86'400'000;

// The days of the cycle that ends at `resetsAt`, from two days before its start to two days after
// the reset: every date and day start the projection needs lies within.
ZoneDays cycleDays(const QDateTime& resetsAt, const Zone& zone) {
  const qint64 reset = resetsAt.toMSecsSinceEpoch();
  return ZoneDays(zone ? *zone : QTimeZone::systemTimeZone(),
                  reset - UsageProjection::kCycleSeconds * 1000 - 2 * kProjectionDayMs, reset + 2 * kProjectionDayMs);
}

int closedBetween(const QDate& firstDay, const QDate& today) {
  if (!firstDay.isValid() || !today.isValid()) return 0;
  return static_cast<int>(std::max<qint64>(firstDay.daysTo(today) - 1, 0));
}

QDateTime utcAt(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

// The instants of the day points, each read once and from the end (only the last few are needed).
class PointInstants {
 public:
  explicit PointInstants(const QList<UsageDayPoint>& daily) : daily_(daily) {}
  qint64 at(qsizetype i) {
    const auto fromEnd = static_cast<std::size_t>(daily_.size() - 1 - i);
    while (read_.size() <= fromEnd) {
      const QDateTime& day = daily_[daily_.size() - 1 - static_cast<qsizetype>(read_.size())].day;
      // An invalid day start comes before every valid one, as QDateTime orders them.
      read_.push_back(day.isValid() ? day.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
    }
    return read_[fromEnd];
  }

 private:
  const QList<UsageDayPoint>& daily_;
  std::vector<qint64> read_;
};

struct CycleDay {
  qint64 start = 0;
  qint64 tokens = 0;
  double cost = 0;
};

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
  if (!resetsAt.isValid() || !now.isValid()) return 0;
  const ZoneDays days = cycleDays(resetsAt, zone);
  return closedBetween(days.dateOf(resetsAt.toMSecsSinceEpoch() - kCycleSeconds * 1000),
                       days.dateOf(now.toMSecsSinceEpoch()));
}

std::optional<UsageProjection> UsageProjection::build(const QList<UsageDayPoint>& daily, double weeklyPercent,
                                                      const QDateTime& resetsAt, const QDateTime& now,
                                                      const Zone& zone) {
  if (!std::isfinite(weeklyPercent) || !(weeklyPercent > 0) || !(resetsAt > now) || !now.isValid())
    return std::nullopt;
  const qint64 resetMs = resetsAt.toMSecsSinceEpoch();
  const ZoneDays days = cycleDays(resetsAt, zone);
  const QDate firstDate = days.dateOf(resetMs - kCycleSeconds * 1000);
  const QDate todayDate = days.dateOf(now.toMSecsSinceEpoch());
  if (closedBetween(firstDate, todayDate) < kMinimumClosedDays) return std::nullopt;
  const std::optional<qint64> firstDay = days.startOf(firstDate);
  const std::optional<qint64> today = days.startOf(todayDate);
  if (!firstDay || !today) return std::nullopt;

  // The points come earliest first, so the cycle's are at the end: walking back stops at the
  // first point before the cycle instead of reading every day of a long history.
  PointInstants instants(daily);
  std::vector<CycleDay> cycle;
  qint64 cycleTokens = 0;
  for (qsizetype i = daily.size() - 1; i >= 0 && instants.at(i) >= *firstDay; --i) {
    if (instants.at(i) > *today) continue;
    cycle.push_back({instants.at(i), daily[i].tokens, daily[i].cost});
    cycleTokens += daily[i].tokens;
  }
  if (cycle.empty() || cycleTokens <= 0) return std::nullopt;
  std::reverse(cycle.begin(), cycle.end());
  const double scale = weeklyPercent / static_cast<double>(cycleTokens);

  UsageProjection projection;
  qint64 running = 0;
  QDate date = firstDate;
  std::optional<qint64> day = firstDay;
  while (day && *day <= *today) {
    date = date.addDays(1);
    const std::optional<qint64> next = days.startOf(date);
    // The day's point: the first cycle day whose start lies within this calendar day.
    const auto match = std::find_if(cycle.begin(), cycle.end(), [&](const CycleDay& point) {
      return point.start >= *day && (!next || point.start < *next);
    });
    const bool found = match != cycle.end();
    running += found ? match->tokens : 0;
    projection.points.append(
        {utcAt(*day), static_cast<double>(running) * scale, false, found ? match->cost : 0.0, *day == *today});
    day = next;
  }
  if (projection.points.isEmpty()) return std::nullopt;

  // The rate: the mean of the last three day points before today, in whole tokens.
  qint64 rateTokens = 0;
  qint64 rateCount = 0;
  for (qsizetype i = daily.size() - 1; i >= 0 && rateCount < kRateDays; --i) {
    if (instants.at(i) >= *today) continue;
    rateTokens += daily[i].tokens;
    ++rateCount;
  }
  const double rate = rateCount > 0 ? static_cast<double>(rateTokens / rateCount) * scale : 0;

  // `day` is now the start of the date after the last measured one.
  double percent = projection.points.last().percent;
  for (; day && *day <= resetMs; date = date.addDays(1), day = days.startOf(date)) {
    percent += rate;
    projection.points.append({utcAt(*day), percent, true, 0, false});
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
