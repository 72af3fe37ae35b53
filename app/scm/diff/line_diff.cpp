#include "scm/diff/line_diff.h"

#include <algorithm>
#include <vector>

namespace LineDiff {

Op equal(qsizetype oldIndex, qsizetype newIndex) { return Op{Op::Kind::equal, oldIndex, newIndex}; }
Op remove(qsizetype oldIndex) { return Op{Op::Kind::remove, oldIndex, -1}; }
Op insert(qsizetype newIndex) { return Op{Op::Kind::insert, -1, newIndex}; }

namespace {

using LineIds = std::span<const int>;

// Steps from the matched pairs, in order: between two pairs the old lines go first, then the new.
QList<Op> opsFromMatches(const std::vector<std::pair<qsizetype, qsizetype>>& matches, qsizetype m, qsizetype n) {
  QList<Op> ops;
  ops.reserve(m + n - qsizetype(matches.size()));
  qsizetype i = 0, j = 0;
  auto gapTo = [&](qsizetype toI, qsizetype toJ) {
    for (; i < toI; ++i) ops.append(remove(i));
    for (; j < toJ; ++j) ops.append(insert(j));
  };
  for (const auto& [a, b] : matches) {
    gapTo(a, b);
    ops.append(equal(a, b));
    ++i;
    ++j;
  }
  gapTo(m, n);
  return ops;
}

// Myers' middle snake of a[0, n) against b[0, m): its forward start and end, and the edit distance.
struct Snake {
  qsizetype x = 0, y = 0, u = 0, v = 0;
  qint64 distance = 0;
};

class Search {
 public:
  Search(LineIds a, LineIds b, qint64 workLimit) : a_(a), b_(b), workLimit_(workLimit) {
    const qsizetype size = 2 * (a.size() + b.size()) + 4;
    forward_.assign(size_t(size), 0);
    backward_.assign(size_t(size), 0);
  }

  bool run() { return split(0, a_.size(), 0, b_.size(), true); }
  const std::vector<std::pair<qsizetype, qsizetype>>& matches() const { return matches_; }

 private:
  bool split(qsizetype a0, qsizetype a1, qsizetype b0, qsizetype b1, bool budgeted) {
    const qsizetype n = a1 - a0, m = b1 - b0;
    if (n == 0 || m == 0) return true;
    Snake snake;
    if (!middleSnake(a0, n, b0, m, budgeted, snake)) return false;
    if (snake.distance < 0) return true;  // no snake found: cannot happen within the bound
    if (snake.distance > 1) {
      split(a0, a0 + snake.x, b0, b0 + snake.y, false);
      for (qsizetype k = 0; k < snake.u - snake.x; ++k) matches_.emplace_back(a0 + snake.x + k, b0 + snake.y + k);
      split(a0 + snake.u, a1, b0 + snake.v, b1, false);
      return true;
    }
    // At most one line more on one side: match greedily, skipping it.
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
      if (a_[size_t(a0 + i)] == b_[size_t(b0 + j)]) {
        matches_.emplace_back(a0 + i++, b0 + j++);
      } else if (n > m) {
        ++i;
      } else {
        ++j;
      }
    }
    return true;
  }

  bool middleSnake(qsizetype a0, qsizetype n, qsizetype b0, qsizetype m, bool budgeted, Snake& out) {
    const qsizetype delta = n - m;
    const bool odd = (delta & 1) != 0;
    const qsizetype limit = (n + m + 1) / 2;
    const qsizetype offset = limit + 1;
    qsizetype* vf = forward_.data();
    qsizetype* vb = backward_.data();
    vf[offset + 1] = 0;
    vb[offset + 1] = 0;
    auto a = [&](qsizetype i) { return a_[size_t(a0 + i)]; };
    auto b = [&](qsizetype j) { return b_[size_t(b0 + j)]; };
    for (qsizetype d = 0; d <= limit; ++d) {
      if (budgeted && qint64(n + m) * qint64(2 * d) > workLimit_) return false;
      for (qsizetype k = -d; k <= d; k += 2) {
        qsizetype x = (k == -d || (k != d && vf[offset + k - 1] < vf[offset + k + 1])) ? vf[offset + k + 1]
                                                                                        : vf[offset + k - 1] + 1;
        qsizetype y = x - k;
        const qsizetype x0 = x, y0 = y;
        while (x < n && y < m && a(x) == b(y)) ++x, ++y;
        vf[offset + k] = x;
        const qsizetype kr = delta - k;
        if (odd && kr >= -(d - 1) && kr <= d - 1 && vf[offset + k] + vb[offset + kr] >= n) {
          out = Snake{x0, y0, x, y, 2 * d - 1};
          return true;
        }
      }
      for (qsizetype k = -d; k <= d; k += 2) {
        qsizetype x = (k == -d || (k != d && vb[offset + k - 1] < vb[offset + k + 1])) ? vb[offset + k + 1]
                                                                                        : vb[offset + k - 1] + 1;
        qsizetype y = x - k;
        const qsizetype x0 = x, y0 = y;
        while (x < n && y < m && a(n - 1 - x) == b(m - 1 - y)) ++x, ++y;
        vb[offset + k] = x;
        const qsizetype kf = delta - k;
        if (!odd && kf >= -d && kf <= d && vb[offset + k] + vf[offset + kf] >= n) {
          out = Snake{n - x, m - y, n - x0, m - y0, 2 * d};
          return true;
        }
      }
    }
    out = Snake{0, 0, 0, 0, -1};
    return true;
  }

  LineIds a_, b_;
  qint64 workLimit_;
  std::vector<qsizetype> forward_, backward_;
  std::vector<std::pair<qsizetype, qsizetype>> matches_;
};

}  // namespace

QList<Op> tableDiff(LineIds oldLines, LineIds newLines) {
  const qsizetype m = oldLines.size(), n = newLines.size();
  if (m == 0 && n == 0) return {};
  // Within the cell limit the shorter side has at most 5,000 lines, so a cell fits 16 bits.
  const qsizetype width = n + 1;
  std::vector<std::uint16_t> table(size_t((m + 1) * width), 0);
  auto at = [&](qsizetype i, qsizetype j) -> std::uint16_t& { return table[size_t(i * width + j)]; };
  for (qsizetype i = 1; i <= m; ++i)
    for (qsizetype j = 1; j <= n; ++j)
      at(i, j) = oldLines[size_t(i - 1)] == newLines[size_t(j - 1)] ? std::uint16_t(at(i - 1, j - 1) + 1)
                                                                    : std::max(at(i - 1, j), at(i, j - 1));
  QList<Op> ops;
  ops.reserve(m + n);
  qsizetype i = m, j = n;
  while (i > 0 || j > 0) {
    if (i == 0) {
      ops.append(insert(--j));
    } else if (j == 0) {
      ops.append(remove(--i));
    } else if (oldLines[size_t(i - 1)] == newLines[size_t(j - 1)]) {
      ops.append(equal(--i, --j));
    } else if (at(i, j - 1) >= at(i - 1, j)) {
      ops.append(insert(--j));
    } else {
      ops.append(remove(--i));
    }
  }
  std::reverse(ops.begin(), ops.end());
  return ops;
}

std::optional<QList<Op>> searchDiff(LineIds oldLines, LineIds newLines, qint64 workLimit) {
  Search search(oldLines, newLines, workLimit);
  if (!search.run()) return std::nullopt;
  return opsFromMatches(search.matches(), oldLines.size(), newLines.size());
}

std::optional<QList<Op>> diff(LineIds oldLines, LineIds newLines) {
  const qsizetype m = oldLines.size(), n = newLines.size();
  qsizetype suffix = 0;
  while (suffix < m && suffix < n && oldLines[size_t(m - 1 - suffix)] == newLines[size_t(n - 1 - suffix)]) ++suffix;
  qsizetype prefix = 0;
  while (prefix < m - suffix && prefix < n - suffix && oldLines[size_t(prefix)] == newLines[size_t(prefix)]) ++prefix;
  const LineIds oldMiddle = oldLines.subspan(size_t(prefix), size_t(m - suffix - prefix));
  const LineIds newMiddle = newLines.subspan(size_t(prefix), size_t(n - suffix - prefix));
  std::optional<QList<Op>> middle;
  if (qint64(oldMiddle.size() + 1) * qint64(newMiddle.size() + 1) <= kTableCellLimit) {
    middle = tableDiff(oldMiddle, newMiddle);
  } else {
    middle = searchDiff(oldMiddle, newMiddle);
    if (!middle) return std::nullopt;
  }
  QList<Op> ops;
  ops.reserve(prefix + middle->size() + suffix);
  for (qsizetype k = 0; k < prefix; ++k) ops.append(equal(k, k));
  for (const Op& op : *middle)
    ops.append(Op{op.kind, op.oldIndex < 0 ? -1 : op.oldIndex + prefix, op.newIndex < 0 ? -1 : op.newIndex + prefix});
  for (qsizetype k = suffix; k > 0; --k) ops.append(equal(m - k, n - k));
  return ops;
}

}  // namespace LineDiff
