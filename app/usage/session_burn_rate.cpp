#include "usage/session_burn_rate.h"

#include <cmath>

std::optional<UsageBurn> SessionBurnRate::update(std::optional<double> percent, const QDateTime& now,
                                                 std::optional<double> tokensPerMinute) {
  if (!percent) return std::nullopt;
  samples_.append({now, *percent});
  samples_.removeIf([&](const Sample& s) { return s.at.msecsTo(now) > kHorizonMs; });
  if (!tokensPerMinute) return std::nullopt;
  const auto anchor = std::find_if(samples_.cbegin(), samples_.cend(),
                                   [&](const Sample& s) { return s.at.msecsTo(now) >= kAnchorAgeMs; });
  if (anchor == samples_.cend()) return std::nullopt;
  const double minutes = double(anchor->at.msecsTo(now)) / 60'000.0;
  if (!(minutes > 0)) return std::nullopt;
  const double pace = (*percent - anchor->percent) / minutes;
  if (!(pace > 0)) return std::nullopt;
  const double left = std::max(100.0 - *percent, 0.0) / pace;
  if (!std::isfinite(left) || left >= kLongestMinutes) return std::nullopt;
  return UsageBurn{int(std::round(left)), pace, tokensPerMinute};
}
