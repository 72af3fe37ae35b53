// The weekly projection of the vendor plan's quota from the daily usage of the running cycle.
// In its least form it builds no projection and counts no closed days; the projection builder
// replaces both.
#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

#include "usage/usage_aggregates.h"

struct UsageProjection {
  bool operator==(const UsageProjection&) const = default;

  static std::optional<UsageProjection> build(const QList<UsageDayPoint>& daily, double weeklyPercent,
                                              const QDateTime& resetsAt, const QDateTime& now);
  // Whole local days of the running weekly cycle that have ended before `now`.
  static int closedDays(const QDateTime& resetsAt, const QDateTime& now);
};
