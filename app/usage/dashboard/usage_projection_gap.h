// Why the dashboard cannot draw a weekly projection, decided from the vendor's weekly reading in a
// fixed order: no usable reading, a cycle that just started, too few closed days, no projection.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "usage/provider_usage.h"
#include "usage/usage_aggregates.h"

enum class UsageProjectionGap { waitingQuota, freshCycle, thinCycle, noCycleData };

namespace UsageProjectionGaps {

// None when a projection can be drawn.
std::optional<UsageProjectionGap> of(const ProviderUsage& claude, const QList<UsageDayPoint>& daily,
                                     const QDateTime& now);
QString message(UsageProjectionGap gap);

}  // namespace UsageProjectionGaps
