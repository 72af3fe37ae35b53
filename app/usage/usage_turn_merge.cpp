#include "usage/usage_turn_merge.h"

#include <algorithm>

#include "transcripts/turn_usage.h"
#include "transcripts/usage_pricing.h"

namespace UsageTurnMerge {

QStringList absorb(UsageTurn& t, qint64& keptInput, const UsageTurn& c, qint64 copyInput) {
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
    if (const auto rate = UsagePricing::rate(t.model.text())) {
      const UsagePricing::TurnTokens tokens{counts.input, counts.output, counts.cacheRead, counts.cacheWrite5m,
                                            counts.cacheWrite1h};
      t.cost = UsagePricing::turnCost(*rate, tokens, t.speed.text());
      t.costWithoutCache = UsagePricing::turnCostWithoutCache(*rate, tokens, t.speed.text());
    }
  }
  for (const UsageMcpCall& call : c.mcpCalls) {
    if (t.mcpCalls.contains(call)) continue;
    t.mcpCalls.append(call);
    if (!call.id.isEmpty()) added.append(call.id);
  }
  return added;
}

}  // namespace UsageTurnMerge
