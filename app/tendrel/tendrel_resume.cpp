#include "tendrel/tendrel_resume.h"

#include "transcripts/usage_pricing.h"

namespace TendrelResume {

double writeMultiplier(double ttl) { return ttl >= oneHourTTL ? 2.0 : 1.25; }

int penaltyPercent(double ttl) { return ttl >= oneHourTTL ? 190 : 115; }

double penaltyMultiplier(double ttl) { return penaltyPercent(ttl) / 100.0; }

std::optional<double> inputRate(const QString& model) {
  const auto rate = UsagePricing::rate(UsagePricing::canonical(model));
  if (!rate) return std::nullopt;
  return rate->input;
}

double cost(qint64 tokens, double rate, double multiplier) { return double(tokens) * rate * multiplier / 1'000'000.0; }

std::optional<double> penalty(qint64 prefixTokens, double ttl, const QString& model) {
  if (prefixTokens <= 0) return std::nullopt;
  const auto rate = inputRate(model);
  if (!rate) return std::nullopt;
  return cost(prefixTokens, *rate, penaltyMultiplier(ttl));
}

}  // namespace TendrelResume
