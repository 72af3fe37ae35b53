// One character cell of the screen or of the scrollback, as the read interface hands it out.
#pragma once

#include <QString>
#include <array>

#include <vterm.h>

#include "platform/terminal/screen/terminal_cell_style.h"

struct TerminalCell {
  // The cell after a wide character holds this as its first code point (libvterm's marker).
  static constexpr char32_t kContinuation = 0xFFFFFFFFu;
  static constexpr int kMaxCodePoints = VTERM_MAX_CHARS_PER_CELL;

  // The base character and its combining marks; 0 ends the list. All 0: an empty cell.
  std::array<char32_t, kMaxCodePoints> chars{};
  // 2 for a wide character, 0 for the cell it covers, 1 otherwise.
  quint8 width = 1;
  TerminalCellStyle style;

  bool isEmpty() const { return chars[0] == 0; }
  bool isContinuation() const { return chars[0] == kContinuation; }
  bool isBlank() const { return isEmpty() || chars[0] == U' '; }
  // The cell's text: empty for an empty or covered cell.
  QString text() const;
  // The same characters appended to `out` (a painter builds one run of text from many cells).
  void appendText(QString& out) const;
};

// A libvterm colour as ours.
TerminalColor terminalColorFromVTerm(const VTermColor& color);
