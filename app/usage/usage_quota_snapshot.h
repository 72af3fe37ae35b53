// The quota input of one advisor request: the vendor's live reading, the weekly projection at the
// reset, the minutes until the session runs out at the current burn, and the observed history.
// Every field is optional; the dashboard builds one fresh for each request.
#pragma once

#include <QDateTime>
#include <optional>

#include "usage/quota_history_stats.h"

struct UsageQuotaSnapshot {
  std::optional<double> sessionPercent;
  std::optional<QDateTime> sessionResetsAt;
  std::optional<double> weeklyPercent;
  std::optional<QDateTime> weeklyResetsAt;
  std::optional<double> projectedWeeklyPercent;
  std::optional<int> sessionRunsOutInMinutes;
  std::optional<QuotaHistoryStats> history;

  bool operator==(const UsageQuotaSnapshot&) const = default;
};
