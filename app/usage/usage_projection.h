// The weekly projection of the vendor plan's quota: the running cycle's cumulative daily token
// curve scaled to end at the reported weekly percent, extended to the reset at the recent daily
// rate, with the moment it first reaches 100 %. Days are cut and stepped in the calendar of
// `zone` (the system's zone when none, as in every caller: the zone the aggregation cuts its day
// points in), never in seconds, so days without a midnight or with 23 or 25 hours keep one point
// per date.
#pragma once

#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <optional>

#include "usage/usage_aggregates.h"

struct UsageProjectionPoint {
  QDateTime date;  // start of the calendar day
  double percent = 0;
  bool isProjected = false;
  double dayCost = 0;
  bool isPartial = false;
  bool operator==(const UsageProjectionPoint&) const = default;
};

struct UsageProjection {
  static constexpr qint64 kCycleSeconds = 604800;
  static constexpr int kMinimumClosedDays = 2;
  static constexpr int kRateDays = 3;
  static constexpr double kThreshold = 100;

  QList<UsageProjectionPoint> points;
  std::optional<QDateTime> crossing;
  double percentAtReset = 0;
  QDateTime resetsAt;

  bool operator==(const UsageProjection&) const = default;

  QList<UsageProjectionPoint> measured() const;
  // The last measured point, then every projected point; empty without projected points.
  QList<UsageProjectionPoint> projected() const;

  static std::optional<UsageProjection> build(const QList<UsageDayPoint>& daily, double weeklyPercent,
                                              const QDateTime& resetsAt, const QDateTime& now,
                                              const std::optional<QTimeZone>& zone = std::nullopt);
  // Whole days of the running weekly cycle that have ended before `now`; the cycle's first day
  // is partial and does not count.
  static int closedDays(const QDateTime& resetsAt, const QDateTime& now,
                        const std::optional<QTimeZone>& zone = std::nullopt);
};
