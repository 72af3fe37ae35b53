// What the quota history says over time: weekly cycles cut at their reset time with their peak,
// how often the session window reached its 98 % ceiling, and the latest closed five-hour windows
// with the peak each reached. Pure functions of the samples and the time of the call.
#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

#include "usage/quota_sample.h"

struct QuotaCycle {
  QDateTime resetsAt;
  double peakPercent = 0;
  double lastPercent = 0;
  int samples = 0;
  bool isClosed = false;

  bool operator==(const QuotaCycle&) const = default;
};

struct QuotaHistoryStats {
  static constexpr double kCeiling = 98;

  std::optional<QDateTime> observedSince;
  QList<QuotaCycle> closedCycles;  // oldest reset first
  std::optional<QuotaCycle> currentCycle;
  int sessionCeilingHits = 0;

  int cyclesHittingCeiling() const;
  std::optional<double> averagePeak() const;
  bool operator==(const QuotaHistoryStats&) const = default;

  static QuotaHistoryStats from(const QList<QuotaSample>& samples, const QDateTime& now);
};

struct QuotaSessionWindow {
  QDateTime resetsAt;  // rounded to the whole minute
  double peakPercent = 0;
  bool isClosed = true;

  bool operator==(const QuotaSessionWindow&) const = default;
};

namespace QuotaSessionWindows {

// The closed windows (reset at or before `now`), the last `limit` of them, oldest first. Samples
// are grouped by their session reset time rounded to the nearest minute, halves away from zero.
QList<QuotaSessionWindow> windows(const QList<QuotaSample>& samples, int limit, const QDateTime& now);

}  // namespace QuotaSessionWindows
