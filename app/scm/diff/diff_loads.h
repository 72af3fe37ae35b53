// The blocking loads behind the diff sheets: one file's diff, a worktree's diff against HEAD and
// a conflict's three highlighted columns. Each is a read of git_read.h (no program of the
// repository runs) with the argument builder of the source-control queries, keeps at most `kOutputByteLimit` of its
// output, and gives what the sheet shows. Call them from `GitWorktrees::offload`.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "scm/diff/three_way_diff_highlighter.h"
#include "scm/diff_line.h"

namespace DiffLoads {

inline constexpr qsizetype kOutputByteLimit = 64 * 1024 * 1024;

// What a load tells its sheet. A sheet sets `tooLarge` and `error` when a load has them and
// never clears them; `error` empty means git said nothing ("Source Control Git Error").
template <typename Content>
struct Load {
  bool tooLarge = false;
  std::optional<QString> error;
  Content content{};
};

// One file's diff; a staged rename also names the path it was renamed from.
struct FileDiffLoad : Load<QList<DiffLine>> {
  std::optional<QString> renamedFrom;
};
using CombinedDiffLoad = Load<QList<DiffFileSection>>;
struct ThreeWayLoad {
  bool tooLarge = false;
  bool unavailable = false;  // no longer unmerged, or git failed listing it
  ThreeWayColumns columns;
};

// A staged rename is diffed from its old path, so that git shows the rename (and only what changed
// beyond it) rather than a new file.
FileDiffLoad loadFileDiff(const QString& relativePath, bool staged, const QString& worktreePath);
CombinedDiffLoad loadCombinedDiff(const QString& worktreePath);
ThreeWayLoad loadThreeWay(const QString& relativePath, const QString& worktreePath);

}  // namespace DiffLoads
