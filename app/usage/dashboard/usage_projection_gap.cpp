#include "usage/dashboard/usage_projection_gap.h"

#include <cmath>

#include "kit/localization_manager.h"
#include "usage/usage_projection.h"

namespace UsageProjectionGaps {

std::optional<UsageProjectionGap> of(const ProviderUsage& claude, const QList<UsageDayPoint>& daily,
                                     const QDateTime& now) {
  if (!claude.weeklyPercent || !claude.weeklyResetsAt) return UsageProjectionGap::waitingQuota;
  // A NaN percent is no reading at all; it would otherwise pass both comparisons below.
  if (std::isnan(*claude.weeklyPercent)) return UsageProjectionGap::waitingQuota;
  if (*claude.weeklyPercent <= 0) return UsageProjectionGap::freshCycle;
  if (*claude.weeklyResetsAt <= now) return UsageProjectionGap::waitingQuota;
  if (UsageProjection::closedDays(*claude.weeklyResetsAt, now) <= 1) return UsageProjectionGap::thinCycle;
  if (!UsageProjection::build(daily, *claude.weeklyPercent, *claude.weeklyResetsAt, now))
    return UsageProjectionGap::noCycleData;
  return std::nullopt;
}

QString message(UsageProjectionGap gap) {
  switch (gap) {
    case UsageProjectionGap::waitingQuota:
      return localized(QStringLiteral("Projection Waiting Quota"));
    case UsageProjectionGap::freshCycle:
      return localized(QStringLiteral("Projection Fresh Cycle"));
    case UsageProjectionGap::thinCycle:
      return localizedFormat(QStringLiteral("Projection Thin Cycle"), {QStringLiteral("2")});
    case UsageProjectionGap::noCycleData:
      break;
  }
  return localized(QStringLiteral("Projection No Cycle Data"));
}

}  // namespace UsageProjectionGaps
