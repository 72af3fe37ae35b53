#include "scm/diff/three_way_diff_highlighter.h"

#include <QHash>
#include <vector>

#include "scm/diff/line_diff.h"

namespace ThreeWayDiffHighlighter {

namespace {

// Each distinct line (by its NFC form) gets one integer, shared by the three versions.
class LineInterner {
 public:
  std::vector<int> intern(const QStringList& lines) {
    std::vector<int> ids;
    ids.reserve(size_t(lines.size()));
    for (const QString& line : lines) {
      const QString key = line.normalized(QString::NormalizationForm_C);
      auto it = ids_.constFind(key);
      if (it == ids_.cend()) it = ids_.insert(key, int(ids_.size()));
      ids.push_back(it.value());
    }
    return ids;
  }

 private:
  QHash<QString, int> ids_;
};

std::vector<char> deletedBase(const QList<LineDiff::Op>& ops, qsizetype baseSize) {
  std::vector<char> deleted(size_t(baseSize), 0);
  for (const LineDiff::Op& op : ops)
    if (op.kind == LineDiff::Op::Kind::remove) deleted[size_t(op.oldIndex)] = 1;
  return deleted;
}

// One side's walk: its removals mark base lines modified, its insertions are its change or, in a
// block that removes a base line both sides removed, a conflict.
void walkSide(const QList<LineDiff::Op>& ops, const std::vector<char>& both, ThreeWayLineHighlight change,
              QList<ThreeWayLineHighlight>& base, QList<ThreeWayLineHighlight>& side) {
  bool blockTouchesBoth = false;
  for (const LineDiff::Op& op : ops) {
    switch (op.kind) {
      case LineDiff::Op::Kind::equal: blockTouchesBoth = false; break;
      case LineDiff::Op::Kind::remove:
        if (base[op.oldIndex] == ThreeWayLineHighlight::context) base[op.oldIndex] = ThreeWayLineHighlight::modified;
        blockTouchesBoth = blockTouchesBoth || both[size_t(op.oldIndex)];
        break;
      case LineDiff::Op::Kind::insert:
        side[op.newIndex] = blockTouchesBoth ? ThreeWayLineHighlight::conflict : change;
        break;
    }
  }
}

ThreeWayColumnViewModel contextColumn(const QStringList& lines) {
  return ThreeWayColumnViewModel{lines, QList<ThreeWayLineHighlight>(lines.size(), ThreeWayLineHighlight::context)};
}

}  // namespace

std::optional<ThreeWayColumns> highlight(const QStringList& base, const QStringList& ours, const QStringList& theirs) {
  LineInterner interner;
  const std::vector<int> baseIds = interner.intern(base);
  const std::vector<int> oursIds = interner.intern(ours);
  const std::vector<int> theirsIds = interner.intern(theirs);
  const auto dOurs = LineDiff::diff(baseIds, oursIds);
  if (!dOurs) return std::nullopt;
  const auto dTheirs = LineDiff::diff(baseIds, theirsIds);
  if (!dTheirs) return std::nullopt;

  ThreeWayColumns columns{contextColumn(base), contextColumn(ours), contextColumn(theirs)};
  std::vector<char> both = deletedBase(*dOurs, base.size());
  const std::vector<char> byTheirs = deletedBase(*dTheirs, base.size());
  for (size_t k = 0; k < both.size(); ++k) both[k] = both[k] && byTheirs[k];
  walkSide(*dOurs, both, ThreeWayLineHighlight::oursChange, columns.base.highlights, columns.ours.highlights);
  walkSide(*dTheirs, both, ThreeWayLineHighlight::theirsChange, columns.base.highlights, columns.theirs.highlights);
  for (size_t k = 0; k < both.size(); ++k)
    if (both[k]) columns.base.highlights[qsizetype(k)] = ThreeWayLineHighlight::conflict;
  return columns;
}

QStringList lines(const QString& text) {
  if (text.isEmpty()) return {};
  return text.split(QLatin1Char('\n'));
}

}  // namespace ThreeWayDiffHighlighter
