#include "usage/usage_projection.h"

std::optional<UsageProjection> UsageProjection::build(const QList<UsageDayPoint>&, double, const QDateTime&,
                                                      const QDateTime&) {
  return std::nullopt;
}

int UsageProjection::closedDays(const QDateTime&, const QDateTime&) { return 0; }
