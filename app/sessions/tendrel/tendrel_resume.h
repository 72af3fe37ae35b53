// Prompt-cache prices: a cache write costs 1.25x the input price for the five-minute cache and
// 2x for the one-hour cache (a TTL of 3600 s or more); a cache read costs 0.1x.
#pragma once

#include <QString>
#include <optional>

namespace TendrelResume {

inline constexpr double readMultiplier = 0.1;
double writeMultiplier(double ttl);
// USD per million input tokens of the model's canonical name; none without a price.
std::optional<double> inputRate(const QString& model);
// Writing the prefix into the cache again; none for a prefix of 0 or less or an unpriced model.
std::optional<double> penalty(qint64 prefixTokens, double ttl, const QString& model);

}  // namespace TendrelResume
