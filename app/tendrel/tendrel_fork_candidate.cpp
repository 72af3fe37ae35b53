#include "tendrel/tendrel_fork_candidate.h"

#include "transcripts/usage_pricing.h"

std::optional<double> TendrelForkCandidate::delta(qint64 freshPrefixTokens, qint64 prefixTokens, const QString& model,
                                                  qint64 ttlSeconds) {
  const auto rate = UsagePricing::rate(UsagePricing::canonical(model));
  if (prefixTokens < 1 || freshPrefixTokens < 1 || !rate) return std::nullopt;
  const double multiple = ttlSeconds >= 3600 ? 2.0 : 1.25;
  return (multiple * double(freshPrefixTokens) - 0.1 * double(prefixTokens)) * rate->input / 1'000'000.0;
}
