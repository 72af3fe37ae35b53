#include "tendrel/tendrel_keepalive.h"

#include <algorithm>

#include "tendrel/tendrel_resume.h"

namespace TendrelKeepalive {

QString name(Decision decision) {
  switch (decision) {
    case Decision::hold:
      return QStringLiteral("hold");
    case Decision::feed:
      return QStringLiteral("feed");
    case Decision::expired:
      return QStringLiteral("expired");
    case Decision::exhausted:
      return QStringLiteral("exhausted");
    case Decision::notWorth:
      return QStringLiteral("notWorth");
    case Decision::unknown:
      return QStringLiteral("unknown");
  }
  return {};
}

qint64 tokensAtRisk(qint64 prefixTokens, bool anotherSessionWorking, std::optional<qint64> floor) {
  if (!anotherSessionWorking || !floor || *floor <= 0) return prefixTokens;
  return std::max<qint64>(0, prefixTokens - *floor);
}

Decision decide(const Inputs& inputs) {
  if (!inputs.armedAt || inputs.prefixTokens < 1) return Decision::unknown;
  if (!TendrelResume::inputRate(inputs.model)) return Decision::unknown;
  const double remaining = double(inputs.now.msecsTo(*inputs.armedAt)) / 1000.0 + inputs.ttl;
  if (remaining <= 0) return Decision::expired;
  if (inputs.bottlesUsed >= maxPings) return Decision::exhausted;
  if (inputs.tokensAtRisk <= 0) return Decision::notWorth;
  // The penalty a ping saves against the read it costs; the input price is on both sides and
  // cancels. Compared in whole percent, as integers, so that equal amounts are equal (1.15 and
  // 0.1 have no exact binary form).
  const qint64 saved = qint64(TendrelResume::penaltyPercent(inputs.ttl)) * inputs.tokensAtRisk;
  const qint64 spent = qint64(TendrelResume::readPercent) * inputs.prefixTokens;
  if (saved > spent)
    return remaining <= feedWithinSeconds ? Decision::feed : Decision::hold;
  return Decision::notWorth;
}

}  // namespace TendrelKeepalive
