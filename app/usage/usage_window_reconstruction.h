// Rebuilds the plan's five-hour session windows from turn times and token counts: a window holds
// the turns of at most five hours from its first one, and a pause of five hours or more always
// starts a new one. Stateless.
#pragma once

#include <QDateTime>
#include <QList>
#include <vector>

#include "usage/usage_window.h"

namespace UsageWindowReconstruction {

inline constexpr qint64 kWindowSeconds = 18'000;

struct Point {
  qint64 atMs = 0;
  qint64 tokens = 0;
};

// Every window, the last possibly still open; one pass over the points in the order given
// (expected ascending).
QList<UsageWindow> windows(const std::vector<Point>& points);
// The windows whose five hours are over at `now`, the last `limit` of them, oldest first.
QList<UsageWindow> closedWindows(const std::vector<Point>& points, int limit, const QDateTime& now);

}  // namespace UsageWindowReconstruction
