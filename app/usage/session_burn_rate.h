// How fast the five-hour session window is being used: the session percentages of the last
// 15 minutes, and from the oldest one at least 3 minutes old, the pace and the minutes left
// until 100 %. No burn while the pace is not positive or the time left is a day or more.
#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

#include "usage/provider_usage.h"

class SessionBurnRate {
 public:
  static constexpr qint64 kHorizonMs = 900'000;
  static constexpr qint64 kAnchorAgeMs = 180'000;
  static constexpr double kLongestMinutes = 1440;

  // One good reading's session percent, observed at `now`, with the history's token rate.
  std::optional<UsageBurn> update(std::optional<double> percent, const QDateTime& now,
                                  std::optional<double> tokensPerMinute);

 private:
  struct Sample {
    QDateTime at;
    double percent = 0;
  };
  QList<Sample> samples_;  // oldest first
};
