// Re-wraps terminal lines for a new width: the lines whose text ran on into the next one (a
// soft wrap, see TerminalScrollback::Line::wrapWidth) are joined into the text the program
// wrote, and that text is cut again at the new width. A wide character never straddles the
// cut: it moves to the next line and the line before it holds one cell less.
#pragma once

#include <vector>

#include "platform/terminal/terminal_scrollback.h"

struct TerminalReflowMark {
  int line = 0;    // index into the lines
  int column = 0;  // cell within the line
};

class TerminalReflow {
 public:
  using Line = TerminalScrollback::Line;

  // The lines (oldest first) cut at `columns`. Each mark names a cell and is moved to the same
  // cell of the text; a mark past the end of its text stays that far past it (a cursor after
  // what was typed), on a line of its own when the last one is full.
  static std::vector<Line> rewrap(std::vector<Line>&& lines, int columns, std::vector<TerminalReflowMark>& marks);
  // Keeps the line's first `cells` cells; it then runs on into no other line.
  static void cut(Line& line, int cells);
};
