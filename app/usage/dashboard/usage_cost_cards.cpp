#include "usage/dashboard/usage_cost_cards.h"

#include <cmath>

#include "usage/dashboard/usage_dashboard_text.h"
#include "usage/usage_format.h"

namespace UsageCostCards {

double savings(double gross, double net) {
  const double difference = gross - net;
  if (std::isnan(difference)) return 0;
  return std::max(difference, 0.0);
}

QList<UsageMetricCardData> of(const UsageAggregates& aggregates, const QLocale& locale) {
  using Tint = UsageMetricCardData::Tint;
  const double gross = aggregates.totalCostWithoutCache;
  const double net = aggregates.totalCost;
  QList<UsageMetricCardData> cards;
  cards.append({QStringLiteral("Total Tokens"), UsageFormat::tokens(aggregates.totalTokens, locale), std::nullopt,
                Tint::primary, false, false});
  // A comparison with a NaN is false, so a cost that is not a number gives the two-card row.
  if (!(gross > net)) {
    cards.append({QStringLiteral("Net Cost Label"), UsageDashboardText::dollars(net, locale), std::nullopt,
                  Tint::primary, false, true});
    return cards;
  }
  const double saved = savings(gross, net);
  cards.append({QStringLiteral("Gross Cost Label"), UsageDashboardText::dollars(gross, locale), 1.0, Tint::deny, true,
                false});
  cards.append({QStringLiteral("Cache Saved Label"), UsageDashboardText::dollars(saved, locale),
                gross > 0 ? saved / gross : 0.0, Tint::allow, false, false});
  cards.append({QStringLiteral("Net Cost Label"), UsageDashboardText::dollars(net, locale),
                gross > 0 ? net / gross : 1.0, Tint::primary, false, true});
  return cards;
}

QString shareText(double share) { return UsageDashboardText::fixedPercent(share * 100, 0); }

}  // namespace UsageCostCards
