// Aggregates retained turns into the totals and breakdowns of one period: one pass over the
// turns with hash maps, then sorts over the few models, projects and days.
#pragma once

#include <QDateTime>
#include <optional>
#include <vector>

#include "usage/usage_aggregates.h"
#include "usage/usage_turn_record.h"

class ProjectLabels;

namespace UsageAggregation {

struct Input {
  const std::vector<UsageTurnRecord>* turns = nullptr;  // ascending time
  std::size_t first = 0;                                 // the first turn at or after `since`
  const std::vector<qint64>* ceilingHits = nullptr;      // ms, ascending
  std::optional<qint64> sinceMs;
  int windowsLimit = 4;
  QDateTime now;
};

UsageAggregates aggregate(const Input& input, ProjectLabels& labels);

// Sessions grouped by turns: "1-10", "11-50", "51-200", "200+"; rows without a session left out.
struct SessionTally {
  qint64 turns = 0;
  double cost = 0;
  qint64 prompt = 0;
};
QList<UsageSessionBucket> buckets(const QList<SessionTally>& sessions);

}  // namespace UsageAggregation
