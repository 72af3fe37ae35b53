// What a TerminalScreen tells its owner about the rows of the main screen as they move: a row
// that leaves the top for the scrollback, a line that comes back from it when the screen grows,
// and whole rows that moved (so that marks kept by row follow them). Called on the thread that
// drives the screen, under its owner's lock; the alternate screen reports nothing.
#pragma once

#include "platform/terminal/screen/terminal_cell.h"

class TerminalScreenListener {
 public:
  virtual ~TerminalScreenListener() = default;
  // The row's `columns` cells; its text runs on into the next row for `wrapWidth` cells (0: not).
  virtual void rowLeft(const TerminalCell* cells, int columns, int wrapWidth) = 0;
  // The newest row that left, as `columns` cells, and the cells it runs on for when that still
  // fits; false when none is left.
  virtual bool rowBack(TerminalCell* cells, int columns, int& wrapWidth) = 0;
  // Full-width rows [srcFirst, srcEnd) now start at destFirst, on a screen of `rows` rows.
  virtual void rowsMoved(int srcFirst, int srcEnd, int destFirst, int destEnd, int rows) = 0;
};
