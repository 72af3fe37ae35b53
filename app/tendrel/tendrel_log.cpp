#include "tendrel/tendrel_log.h"

#include <algorithm>

#include "transcripts/usage_pricing.h"

namespace TendrelLog {

TendrelRecord record(const UsageTurn& turn, const std::optional<QDateTime>& at) {
  TendrelRecord r;
  r.at = at.value_or(turn.at());
  r.session = turn.sessionId;
  r.project = turn.projectPath;
  r.model = turn.model;
  r.input = std::max<qint64>(0, turn.tokens - turn.output - turn.cacheRead - turn.cacheWrite5m - turn.cacheWrite1h);
  r.output = turn.output;
  r.cacheRead = turn.cacheRead;
  r.write5m = turn.cacheWrite5m;
  r.write1h = turn.cacheWrite1h;
  r.sub = turn.isSubagent;
  if (const auto rate = UsagePricing::rate(UsagePricing::canonical(turn.model.text()))) {
    r.rateIn = rate->input;
    r.rateOut = rate->output;
  }
  r.cost = turn.cost;
  r.prefix = turn.cacheRead + turn.cacheWrite5m + turn.cacheWrite1h;
  r.id = turn.identity.optionalText();
  return r;
}

}  // namespace TendrelLog
