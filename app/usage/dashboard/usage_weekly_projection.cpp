#include "usage/dashboard/usage_weekly_projection.h"

#include "usage/usage_history_store.h"
#include "usage/usage_store.h"

namespace UsageWeeklyProjection {

std::optional<UsageProjection> of(const UsageStore& usage) {
  const ProviderUsage& claude = usage.claude();
  if (!claude.weeklyPercent || !claude.weeklyResetsAt) return std::nullopt;
  return UsageProjection::build(usage.history()->aggregates().daily, *claude.weeklyPercent, *claude.weeklyResetsAt,
                                QDateTime::currentDateTimeUtc());
}

}  // namespace UsageWeeklyProjection
