// The numbers of the preflight sheet's context comparison: the chart's bar widths, the lines of
// text over a context audit, the excess's cost and the share of it spent re-reading. Main thread
// (the lines read the interface texts).
#pragma once

#include <QStringList>
#include <optional>

#include "tendrel/tendrel_context_audit.h"

namespace PreflightContextCompare {

inline constexpr double kBarMaxWidth = 140;
inline constexpr double kBarMinWidth = 3;

// value × maxWidth ÷ max(floor, initial, 1), at least 3 points.
double barWidth(qint64 value, qint64 floor, qint64 initial, double maxWidth = kBarMaxWidth);
// readShare × 100, halves away from zero.
qint64 readSharePercent(double readShare);

struct Lines {
  QString startsAt;                 // "Preflight Context Starts At"
  QString comparison;               // "Preflight Context At Floor" or "Preflight Context Compare"
  bool chart = false;               // the two-bar chart follows the comparison
  std::optional<QString> cost;      // "Preflight Context Cost", with an excess and its price
};
// None when the audit is absent, starts below 1 token or has no floor.
std::optional<Lines> lines(const std::optional<TendrelContextAudit>& audit);

}  // namespace PreflightContextCompare
