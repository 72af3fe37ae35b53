#include "usage/usage_turn_merge.h"

#include <algorithm>

#include "transcripts/turn_usage.h"
#include "transcripts/usage_pricing.h"

namespace UsageTurnMerge {

QStringList absorb(UsageTurn& t, qint64& keptInput, QStringList& keptIds, const UsageTurn& c, qint64 copyInput,
                   const QStringList& copyIds) {
  QStringList added;
  const bool grew = copyInput > keptInput || c.output > t.output || c.cacheRead > t.cacheRead ||
                    c.cacheWrite5m > t.cacheWrite5m || c.cacheWrite1h > t.cacheWrite1h;
  if (grew) {
    // The speed is the richest line's: a copy with more tokens than the turn held brings its own.
    const TurnUsage::Counts copyCounts{copyInput, c.output, c.cacheRead, c.cacheWrite5m, c.cacheWrite1h};
    if (copyCounts.total() > t.tokens) t.speed = c.speed;
    keptInput = std::max(keptInput, copyInput);
    t.output = std::max(t.output, c.output);
    t.cacheRead = std::max(t.cacheRead, c.cacheRead);
    t.cacheWrite5m = std::max(t.cacheWrite5m, c.cacheWrite5m);
    t.cacheWrite1h = std::max(t.cacheWrite1h, c.cacheWrite1h);
    const TurnUsage::Counts counts{keptInput, t.output, t.cacheRead, t.cacheWrite5m, t.cacheWrite1h};
    t.tokens = counts.total();
    if (const auto rate = UsagePricing::rate(t.model)) {
      const UsagePricing::TurnTokens tokens{counts.input, counts.output, counts.cacheRead, counts.cacheWrite5m,
                                            counts.cacheWrite1h};
      t.cost = UsagePricing::turnCost(*rate, tokens, t.speed);
      t.costWithoutCache = UsagePricing::turnCostWithoutCache(*rate, tokens, t.speed);
    }
  }
  for (qsizetype i = 0; i < c.mcpTools.size(); ++i) {
    const QString id = copyIds.value(i);
    bool known = false;
    for (qsizetype j = 0; j < t.mcpTools.size() && !known; ++j)
      known = t.mcpTools[j] == c.mcpTools[i] && keptIds.value(j) == id;
    if (known) continue;
    t.mcpTools.append(c.mcpTools[i]);
    keptIds.append(id);
    if (!id.isEmpty()) added.append(id);
  }
  return added;
}

}  // namespace UsageTurnMerge
