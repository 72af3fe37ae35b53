// The keep-warm instrument's values: which of the three keep-warm marks are spent and how much of
// the cache window's time to live has run out at a given moment. Pure functions; any thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace TendrelBottles {

inline constexpr int kMarks = 3;

// One flag per mark, true when spent: every mark when `expired`, else the first `used` ones.
std::array<bool, kMarks> spent(int used, bool expired);

// The share of the window spent at `now`, 0 to 1: 1 when invalidated, 0 without a window, 1 for a
// time to live of 0 or less, 0 before the window starts, else elapsed ÷ ttl capped at 1.
double fraction(const std::optional<QDateTime>& armedAt, double ttl, const std::optional<QString>& invalidatedBy,
                const QDateTime& now);

}  // namespace TendrelBottles
