#include "usage/dashboard/usage_volume_tiles.h"

#include "kit/localization_manager.h"
#include "usage/dashboard/usage_dashboard_text.h"
#include "usage/usage_format.h"

namespace UsageVolumeTiles {

double cacheHitRate(const UsageAggregates& aggregates) {
  // In doubles: extreme counts from outside must not overflow the subtraction.
  const double input = double(aggregates.totalTokens) - double(aggregates.totalOutput);
  return input > 0 ? double(aggregates.totalCacheRead) / input * 100 : 0;
}

QList<UsageVolumeTile> of(const UsageAggregates& aggregates, const QLocale& locale) {
  return {{QStringLiteral("Output Label"), UsageFormat::tokens(aggregates.totalOutput, locale)},
          {QStringLiteral("Cache Hit Label"), UsageDashboardText::fixedPercent(cacheHitRate(aggregates), 1)},
          {QStringLiteral("Turns Label"), UsageFormat::tokens(aggregates.turns, locale)},
          {QStringLiteral("Sessions Label"), UsageFormat::tokens(aggregates.sessions, locale)}};
}

std::optional<QString> unpricedWarning(qint64 unpricedTokens, const QLocale& locale) {
  if (unpricedTokens <= 0) return std::nullopt;
  return localizedFormat(QStringLiteral("Unpriced Tokens"), {UsageFormat::tokens(unpricedTokens, locale)});
}

}  // namespace UsageVolumeTiles
