// What the quota history says over time: weekly cycles cut at their reset time with their peak,
// how often the session window reached its 98 % ceiling, and the latest closed five-hour windows
// with the peak each reached. The index folds samples in one at a time, so that a poll over a
// 120-day history costs the number of cycles and windows, not the number of samples.
#pragma once

#include <QDateTime>
#include <QList>
#include <map>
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

// The running groups of a sample list, in the order the samples were added.
class QuotaHistoryIndex {
 public:
  void add(const QuotaSample& sample);
  QuotaHistoryStats stats(const QDateTime& now) const;
  QList<QuotaSessionWindow> windows(int limit, const QDateTime& now) const;

 private:
  std::optional<QDateTime> first_;
  std::map<qint64, QuotaCycle> cycles_;  // by the exact weekly reset, in ms
  std::map<qint64, double> windowPeaks_;  // by the session reset rounded to the minute, in s
  int ceilingHits_ = 0;
  bool atCeiling_ = false;
};
