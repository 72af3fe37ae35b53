// How one row of a diff sheet looks: a diff line by its kind, a line of the session-edits sheet,
// a line of a conflict column by its highlight, and the titles, notes and dividers between them.
// `DiffScrollPanel` paints rows with these looks. Main thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

#include "scm/diff/three_way_diff_highlighter.h"
#include "scm/diff_line.h"

enum class DiffRowRole : std::uint8_t {
  line,          // a diff line, coloured by its kind, wrapped
  sessionLine,   // a line of the session-edits sheet (fainter fills, no header fill)
  columnLine,    // a conflict column's line, coloured by its highlight
  sectionLink,   // a file's path above its lines, a link to its own diff
  sectionTitle,  // a file's path above its lines
  note,          // a small note under a title ("written whole")
  emptyColumn,   // a conflict column without lines
  divider,       // a hairline between sections
};

struct DiffRow {
  DiffRowRole role = DiffRowRole::line;
  std::uint8_t tone = 0;  // DiffLine::Kind for lines, ThreeWayLineHighlight for column lines
  QString text;

  static DiffRow ofLine(const DiffLine& line, DiffRowRole role = DiffRowRole::line);
  static DiffRow ofColumnLine(const QString& text, ThreeWayLineHighlight highlight);
  static DiffRow of(DiffRowRole role, const QString& text = {});
};

namespace DiffLineRow {

inline constexpr int kHorizontalPadding = 8;

struct Look {
  QColor text;
  QColor background;  // transparent: none
  QFont font;
  int padTop = 1;
  int padBottom = 1;
  bool wraps = true;   // monospaced rows wrap; titles and notes elide
};

Look look(const DiffRow& row);
// The monospaced face of diff lines, 10.5 points.
QFont lineFont();

}  // namespace DiffLineRow
