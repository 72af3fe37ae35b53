#include "tendrel/bottles/tendrel_bottles.h"

#include <algorithm>

namespace TendrelBottles {

std::array<bool, kMarks> spent(int used, bool expired) {
  const int n = expired ? kMarks : used;
  return {n > 0, n > 1, n > 2};
}

double fraction(const std::optional<QDateTime>& armedAt, double ttl, const std::optional<QString>& invalidatedBy,
                const QDateTime& now) {
  if (invalidatedBy) return 1;
  if (!armedAt) return 0;
  if (ttl <= 0) return 1;
  const double elapsed = double(armedAt->msecsTo(now)) / 1000.0;
  if (elapsed <= 0) return 0;
  return std::min(elapsed / ttl, 1.0);
}

}  // namespace TendrelBottles
