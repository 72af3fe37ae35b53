#include "tendrel/tendrel_preflight_audit.h"

#include <algorithm>

#include "tendrel/ambrel_config.h"
#include "transcripts/usage_pricing.h"

namespace TendrelPreflightAudit {

QList<qint64> autocompactOptions(const QString& model) {
  return optionsForWindow(UsagePricing::contextWindow(UsagePricing::canonical(model)));
}

QList<qint64> optionsForWindow(std::optional<qint64> window) {
  const qint64 size = window.value_or(1'000'000);
  const qint64 reserve = window ? std::max<qint64>(size / 10, 40'000) : 100'000;
  QList<qint64> options;
  for (const qint64 candidate : AmbrelConfig::autocompactCandidates)
    if (candidate <= size - reserve) options.append(candidate);
  if (options.isEmpty()) options.append(AmbrelConfig::fallbackBudget);
  return options;
}

qint64 clampAutocompact(qint64 value, const QString& model) {
  const QList<qint64> options = autocompactOptions(model);
  qint64 chosen = options.first();
  for (const qint64 option : options)
    if (option <= value) chosen = option;
  return chosen;
}

}  // namespace TendrelPreflightAudit
