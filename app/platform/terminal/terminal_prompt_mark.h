// Where the shell's prompt starts on the main screen, as the shell marked it (OSC 133;A), until
// the shell says the prompt is over (a command runs) or the prompt's row leaves the screen.
//
// A shell that edits its input line (readline, zle) draws the prompt and the input again after
// the terminal changes size, starting as many rows above the cursor as it had drawn them on
// before. Knowing where the prompt starts lets the terminal clear those rows for that drawing
// instead of keeping a re-wrapped copy of them above it (see TerminalSurface::reflowTo).
//
// A plain value owned by TerminalSurface and used under its lock: it follows the rows the screen
// moves (scrolls, lines pushed to the scrollback or popped back) and knows nothing of their text.
#pragma once

class TerminalPromptMark {
 public:
  bool isSet() const { return row_ >= 0; }
  int row() const { return row_; }
  int column() const { return column_; }

  void set(int row, int column) {
    row_ = row;
    column_ = column;
  }
  void clear() { row_ = -1; }

  // Full-width rows [srcFirst, srcEnd) moved to start at destFirst (a scroll of whole rows): the mark
  // moves with its row, and goes when another row takes its place or its row leaves the screen.
  void rowsMoved(int srcFirst, int srcEnd, int destFirst, int destEnd, int screenRows) {
    if (row_ < 0) return;
    if (row_ >= srcFirst && row_ < srcEnd) {
      row_ += destFirst - srcFirst;
      if (row_ < 0 || row_ >= screenRows) row_ = -1;
    } else if (row_ >= destFirst && row_ < destEnd) {
      row_ = -1;
    }
  }

 private:
  int row_ = -1;
  int column_ = 0;
};
