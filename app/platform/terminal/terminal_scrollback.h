// The lines that scrolled off the top of the main screen, oldest first, kept compact: one code
// point per cell with trailing blank cells dropped, and the styles as runs. A full buffer drops
// its oldest line for each new one and reuses its storage.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include <vterm.h>

#include "platform/terminal/terminal_cell.h"

class TerminalScrollback {
 public:
  static constexpr int kDefaultCapacity = 10000;

  explicit TerminalScrollback(int capacity = kDefaultCapacity);

  int size() const { return size_; }
  int capacity() const { return capacity_; }
  // Keeps the newest lines when the new capacity is smaller.
  void setCapacity(int capacity);
  // How many lines were ever dropped from the front: line i has the stable number dropped() + i.
  qint64 dropped() const { return dropped_; }

  // libvterm's sb_pushline: a line leaves the top of the screen.
  void push(int cols, const VTermScreenCell* cells);
  // libvterm's sb_popline: the newest line comes back to the screen, padded to cols.
  bool pop(int cols, VTermScreenCell* cells, const VTermColor& defaultForeground,
           const VTermColor& defaultBackground);

  // Cells of line `index` (0 = oldest), padded with empty cells to `cols`.
  void cells(int index, int cols, TerminalCell* out) const;
  // How many cells the line holds before its trailing blanks.
  int length(int index) const;
  // The line's text without trailing blanks.
  QString text(int index) const;

  void clear();

 private:
  struct StyleRun {
    quint16 column;
    TerminalCellStyle style;
  };
  struct Combining {
    quint16 column;
    std::array<char32_t, TerminalCell::kMaxCodePoints - 1> rest;
  };
  struct Line {
    std::vector<char32_t> chars;
    std::vector<StyleRun> runs;
    std::vector<Combining> combining;
  };

  Line& slotForPush();
  const Line& line(int index) const;
  static void store(Line& line, int cols, const VTermScreenCell* cells);
  static TerminalCell cellOf(const Line& line, int column, std::size_t& run);

  int capacity_;
  int size_ = 0;
  std::size_t head_ = 0;  // slot of the oldest line
  qint64 dropped_ = 0;
  std::vector<Line> lines_;
};
