// The volume column's figures for one range's aggregates: its four tiles (output tokens, the
// cache hit rate, turns and sessions, every count through the compact token formatter) and the
// warning about tokens without a price. Pure values, any thread.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

#include "usage/usage_aggregates.h"

struct UsageVolumeTile {
  QString labelKey;
  QString value;
};

namespace UsageVolumeTiles {

// Cache reads over the input side (all tokens less the output) × 100, not clamped; 0 without
// input.
double cacheHitRate(const UsageAggregates& aggregates);
QList<UsageVolumeTile> of(const UsageAggregates& aggregates, const QLocale& locale = QLocale());
// "Unpriced Tokens" with the count, only when some tokens have no price (the usage panel's and the
// report's).
std::optional<QString> unpricedWarning(qint64 unpricedTokens, const QLocale& locale = QLocale());

}  // namespace UsageVolumeTiles
