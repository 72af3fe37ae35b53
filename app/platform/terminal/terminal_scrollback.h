// The lines that scrolled off the top of the main screen, oldest first, kept compact: one code
// point per cell with trailing blank cells dropped, and the styles as runs. A full buffer drops
// its oldest line for each new one and reuses its storage.
//
// Each line also records whether the program's text ran on into the next line by itself (a soft
// wrap) and how many of its cells that text filled, so that a change of width can join and split
// the lines again (see TerminalReflow).
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "platform/terminal/screen/terminal_cell.h"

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
    // 0: the line ends here. Else its text continues on the next line, and this many cells
    // (the width of the screen, or one less before a wide character that did not fit) belong
    // to it, blanks included.
    quint16 wrapWidth = 0;
  };

  // A line leaves the top of the screen.
  void push(int cols, const TerminalCell* cells, int wrapWidth = 0);
  void push(Line&& line);
  // The newest line comes back to the screen as `cols` cells, with the cells it ran on into when
  // that still fits (else 0).
  bool pop(int cols, TerminalCell* cells, int* wrapWidth = nullptr);
  // The compact form of a row of cells.
  static Line lineOf(int cols, const TerminalCell* cells, int wrapWidth);
  // The line as a screen row of `cols` cells: a wide character cut by the right edge, or a
  // covered cell without its character, becomes an empty cell.
  static void rowOf(const Line& line, int cols, TerminalCell* out);
  // Every line, oldest first; the buffer is empty afterwards and counts them as dropped.
  std::vector<Line> takeLines();

  // Cells of line `index` (0 = oldest), padded with empty cells to `cols`.
  void cells(int index, int cols, TerminalCell* out) const;
  // How many cells the line holds before its trailing blanks.
  int length(int index) const;
  // The line's text without trailing blanks.
  QString text(int index) const;
  int wrapWidth(int index) const { return line(index).wrapWidth; }

  void clear();

 private:
  Line& slotForPush();
  const Line& line(int index) const;
  static void store(Line& line, int cols, const TerminalCell* cells);
  static TerminalCell cellOf(const Line& line, int column, std::size_t& run);

  int capacity_;
  int size_ = 0;
  std::size_t head_ = 0;  // slot of the oldest line
  qint64 dropped_ = 0;
  std::vector<Line> lines_;
};
