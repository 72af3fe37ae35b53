// Cuts arbitrary bytes into a conflict's three versions (at the first two 0x00 bytes) and
// highlights them. Checks what each column may hold: one highlight per line; the base only
// context, modified or conflict; ours never modified or theirs' change; theirs never modified or
// ours' change. Whatever passes the line diff's limits gives nothing instead.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "scm/diff/three_way_diff_highlighter.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkColumn(const ThreeWayColumnViewModel& column, const QStringList& lines, ThreeWayLineHighlight never1,
                 ThreeWayLineHighlight never2) {
  check(column.lines == lines);
  check(column.highlights.size() == lines.size());
  for (ThreeWayLineHighlight h : column.highlights) check(h != never1 && h != never2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<QByteArray> parts = bytes.split('\0');
  const QString base = QString::fromUtf8(parts.value(0));
  const QString ours = QString::fromUtf8(parts.value(1));
  const QString theirs = QString::fromUtf8(parts.mid(2).join('\0'));
  const QStringList baseLines = ThreeWayDiffHighlighter::lines(base);
  const QStringList oursLines = ThreeWayDiffHighlighter::lines(ours);
  const QStringList theirsLines = ThreeWayDiffHighlighter::lines(theirs);
  const auto columns = ThreeWayDiffHighlighter::highlight(baseLines, oursLines, theirsLines);
  if (!columns) return 0;
  checkColumn(columns->base, baseLines, ThreeWayLineHighlight::oursChange, ThreeWayLineHighlight::theirsChange);
  checkColumn(columns->ours, oursLines, ThreeWayLineHighlight::modified, ThreeWayLineHighlight::theirsChange);
  checkColumn(columns->theirs, theirsLines, ThreeWayLineHighlight::modified, ThreeWayLineHighlight::oursChange);
  // Three identical versions are all context.
  if (base == ours && ours == theirs)
    for (ThreeWayLineHighlight h : columns->ours.highlights) check(h == ThreeWayLineHighlight::context);
  return 0;
}
