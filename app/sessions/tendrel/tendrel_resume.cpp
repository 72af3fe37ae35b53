#include "sessions/tendrel/tendrel_resume.h"

#include "usage/usage_pricing.h"

namespace TendrelResume {

double writeMultiplier(double ttl) { return ttl >= 3600 ? 2.0 : 1.25; }

std::optional<double> inputRate(const QString& model) {
  const auto rate = UsagePricing::rate(UsagePricing::canonical(model));
  if (!rate) return std::nullopt;
  return rate->input;
}

std::optional<double> penalty(qint64 prefixTokens, double ttl, const QString& model) {
  if (prefixTokens <= 0) return std::nullopt;
  const auto rate = inputRate(model);
  if (!rate) return std::nullopt;
  return double(prefixTokens) * *rate * writeMultiplier(ttl) / 1'000'000.0;
}

}  // namespace TendrelResume
