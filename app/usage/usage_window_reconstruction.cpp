#include "usage/usage_window_reconstruction.h"

#include "transcripts/turn_usage.h"

namespace UsageWindowReconstruction {
namespace {

UsageWindow makeWindow(qint64 startMs, qint64 lastMs, qint64 tokens) {
  return {QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC), QDateTime::fromMSecsSinceEpoch(lastMs, Qt::UTC),
          tokens};
}

}  // namespace

QList<UsageWindow> windows(const std::vector<Point>& points) {
  QList<UsageWindow> result;
  if (points.empty()) return result;
  constexpr qint64 span = kWindowSeconds * 1000;
  qint64 start = points.front().atMs, last = start, total = 0;
  for (const Point& p : points) {
    if (p.atMs - start > span || p.atMs - last >= span) {
      result.append(makeWindow(start, last, total));
      start = p.atMs;
      total = 0;
    }
    last = p.atMs;
    total = TurnUsage::addClamped(total, p.tokens);
  }
  result.append(makeWindow(start, last, total));
  return result;
}

QList<UsageWindow> closedWindows(const std::vector<Point>& points, int limit, const QDateTime& now) {
  if (limit <= 0) return {};
  QList<UsageWindow> closed;
  const qint64 nowMs = now.toMSecsSinceEpoch();
  for (const UsageWindow& w : windows(points))
    if (nowMs >= w.start.toMSecsSinceEpoch() + kWindowSeconds * 1000) closed.append(w);
  if (closed.size() > limit) closed = closed.mid(closed.size() - limit);
  return closed;
}

}  // namespace UsageWindowReconstruction
