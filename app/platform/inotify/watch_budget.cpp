#include "platform/inotify/watch_budget.h"

#include <algorithm>
#include <numeric>

namespace WatchBudget {

int headroom(const Need& need) { return std::max(8, (need.head + need.rest) / 8); }

bool isPartial(const Need& need, int share) { return share < need.head + need.rest; }

QList<int> shares(const QList<Need>& needs, int budget) {
  QList<int> granted(needs.size(), 0);
  int left = std::max(0, budget);
  for (qsizetype i = 0; i < needs.size(); ++i) {
    granted[i] = std::min(needs[i].head, left);
    left -= granted[i];
  }
  // The rest, smallest want first: each takes at most an even share of what is left.
  QList<qsizetype> order(needs.size());
  std::iota(order.begin(), order.end(), 0);
  const auto want = [&needs](qsizetype i) { return needs[i].rest + headroom(needs[i]); };
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return want(a) < want(b); });
  qsizetype waiting = order.size();
  for (qsizetype i : order) {
    const int even = int(left / waiting--);
    const int given = std::min(want(i), even);
    granted[i] += given;
    left -= given;
  }
  return granted;
}

}  // namespace WatchBudget
