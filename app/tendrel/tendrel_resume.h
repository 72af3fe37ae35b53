// Prompt-cache prices as multiples of the model's input price: a read costs 0.1x; a write 1.25x
// for the five-minute cache and 2x for the one-hour cache; resuming past the cold time costs the
// write less the read it replaces, 1.15x and 1.9x. A time to live of 3600 s or more is one-hour.
// A model without a price is never priced at some default: the cost is absent.
#pragma once

#include <QString>
#include <optional>

namespace TendrelResume {

// Whether resuming the card or starting a fresh session is the cheaper road.
enum class Recommendation {
  resume,      // resuming costs less
  startFresh,  // the prefix has grown to at least twice the fresh prefix
  unknown,     // no prefix, no fresh prefix or no price
};

inline constexpr int readPercent = 10;
inline constexpr double readMultiplier = readPercent / 100.0;
inline constexpr double oneHourTTL = 3600;
double writeMultiplier(double ttl);
// 1.15 or 1.9, and the same in whole percent for exact comparisons.
int penaltyPercent(double ttl);
double penaltyMultiplier(double ttl);
// USD per million input tokens under the model's canonical name; none without a price.
std::optional<double> inputRate(const QString& model);
// tokens x rate x multiplier / 1,000,000.
double cost(qint64 tokens, double rate, double multiplier);
// The extra cost of resuming after the cache went cold; none for a prefix of 0 or less or an
// unpriced model.
std::optional<double> penalty(qint64 prefixTokens, double ttl, const QString& model);

}  // namespace TendrelResume
