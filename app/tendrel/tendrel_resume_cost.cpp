#include "tendrel/tendrel_resume_cost.h"

std::optional<double> TendrelResumeCost::freshCost() const {
  if (freshPrefixTokens <= 0) return std::nullopt;
  const auto rate = TendrelResume::inputRate(model);
  if (!rate) return std::nullopt;
  return TendrelResume::cost(freshPrefixTokens, *rate, TendrelResume::writeMultiplier(ttl));
}

TendrelResume::Recommendation TendrelResumeCost::recommendation() const {
  using TendrelResume::Recommendation;
  if (prefixTokens <= 0 || freshPrefixTokens <= 0) return Recommendation::unknown;
  if (!TendrelResume::inputRate(model) || !freshCost()) return Recommendation::unknown;
  if (double(prefixTokens) / double(freshPrefixTokens) >= 2.0) return Recommendation::startFresh;
  return Recommendation::resume;
}
