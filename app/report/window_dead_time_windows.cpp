#include "report/window_dead_time_windows.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

double windowEndSeconds(const UsageWindow& window) {
  return static_cast<double>(window.end.toMSecsSinceEpoch()) / 1000.0;
}

}  // namespace

namespace WindowDeadTimeAnalysis {

QList<WindowDeadTime> windows(const QList<UsageWindow>& closed, const QList<ActivitySegment>& segments,
                              const QSet<QString>& systemSessionIds) {
  std::vector<const ActivitySegment*> working;
  for (const ActivitySegment& segment : segments)
    if (segment.band == ReportBand::working) working.push_back(&segment);
  std::stable_sort(working.begin(), working.end(),
                   [](const ActivitySegment* a, const ActivitySegment* b) { return a->start < b->start; });
  // The latest end among the first i working segments: the first segment that ends at or after a
  // reset is the first position where this running maximum reaches it, found by bisection.
  std::vector<double> latestEnd(working.size());
  double latest = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < working.size(); ++i) latestEnd[i] = latest = std::max(latest, working[i]->end);

  QList<WindowDeadTime> result;
  result.reserve(closed.size());
  for (const UsageWindow& window : closed) {
    const double resetsAt = windowEndSeconds(window);
    WindowDeadTime value{resetsAt, std::nullopt, false};
    const auto found = std::lower_bound(latestEnd.begin(), latestEnd.end(), resetsAt);
    if (found != latestEnd.end()) {
      const ActivitySegment& resuming = *working[static_cast<std::size_t>(found - latestEnd.begin())];
      value.resumedAt = std::max(resuming.start, resetsAt);
      value.anchoredBySystem = resuming.sessionId && systemSessionIds.contains(*resuming.sessionId);
    }
    result << value;
  }
  return result;
}

}  // namespace WindowDeadTimeAnalysis
