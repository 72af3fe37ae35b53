// The cards of the cost waterfall for one range's aggregates: the token total, the gross cost
// struck through, the cache's savings and the net cost, each money card with its share of the
// gross cost; only the token total and the net cost when the cache saved nothing or a cost is not
// a number. Pure values, any thread.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

#include "usage/usage_aggregates.h"

struct UsageMetricCardData {
  enum class Tint { primary, deny, allow };
  QString labelKey;
  QString value;
  std::optional<double> share;  // of the gross cost; none draws an empty line instead of a bar
  Tint tint = Tint::primary;
  bool strike = false;
  bool emphasized = false;
};

namespace UsageCostCards {

// max(gross − net, 0), and 0 when the difference is not a number.
double savings(double gross, double net);
QList<UsageMetricCardData> of(const UsageAggregates& aggregates, const QLocale& locale = QLocale());
// The share's "%.0f%%" text: share × 100, not clamped.
QString shareText(double share);

}  // namespace UsageCostCards
