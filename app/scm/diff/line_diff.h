// Line diffs over lines interned as integers: the steps that turn the old lines into the new
// ones, keeping a longest common subsequence. The common suffix is matched first, then the
// common prefix; the middle goes to the full table while it has at most `kTableCellLimit` cells,
// else to Myers' linear-space search, which gives up past `kSearchWorkLimit`. Every run of
// steps between two equal steps holds its deletions before its insertions. Pure, any thread.
#pragma once

#include <QList>
#include <cstdint>
#include <optional>
#include <span>

namespace LineDiff {

inline constexpr qint64 kTableCellLimit = 25'000'000;    // (m + 1) * (n + 1) of the middle
inline constexpr qint64 kSearchWorkLimit = 200'000'000;  // (m + n) * D of the middle

struct Op {
  enum class Kind : std::uint8_t { equal, remove, insert };
  Kind kind = Kind::equal;
  qsizetype oldIndex = -1;  // equal and remove
  qsizetype newIndex = -1;  // equal and insert
  bool operator==(const Op&) const = default;
};

Op equal(qsizetype oldIndex, qsizetype newIndex);
Op remove(qsizetype oldIndex);
Op insert(qsizetype newIndex);

// The diff of the whole lists; none when the middle is past both limits.
std::optional<QList<Op>> diff(std::span<const int> oldLines, std::span<const int> newLines);

// The two ways of diffing a middle, for tests and the benchmark: the table walked back from the
// end (a matching pair first, a tie to the insertion), and Myers' search; none past the limit.
QList<Op> tableDiff(std::span<const int> oldLines, std::span<const int> newLines);
std::optional<QList<Op>> searchDiff(std::span<const int> oldLines, std::span<const int> newLines,
                                    qint64 workLimit = kSearchWorkLimit);

}  // namespace LineDiff
