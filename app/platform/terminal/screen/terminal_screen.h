// The cells of a terminal's two screens, main and alternate, as libvterm's state layer (parser,
// modes, cursor) draws into them through its callbacks: glyphs, erases, scrolls, the pen, line
// attributes and resizes. Each screen reaches its rows through an index, so a scroll of whole
// rows moves indices, not cells. A row that scrolls off the top of the main screen goes to the
// scrollback (through the listener) straight from these cells, with the soft-wrap record kept per row: a row runs on
// into the next when a glyph filled its last column and the next glyph went to the start of the
// row below with no cursor move between (text the program let wrap, not CR LF).
//
// It follows libvterm 0.1.4's own screen where a program can see the difference: an erase takes
// the whole pen, lines leave for the scrollback whenever full-width rows move up from the top
// of the screen (a scroll region at the top included), and a change of height pushes rows or
// brings them back as libvterm's screen did. The global reverse video (DECSCNM) is not folded
// into the cells: it is the surface's own flag, which the painter applies.
//
// Thread: whatever thread holds TerminalSurface's lock; it has no lock of its own.
#pragma once

#include <vector>

#include <vterm.h>

#include "platform/terminal/screen/terminal_cell.h"
#include "platform/terminal/screen/terminal_screen_listener.h"
#include "platform/terminal/screen/terminal_screen_report.h"

class TerminalScreen {
 public:
  TerminalScreen(int rows, int columns, TerminalScreenListener& listener);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool altScreenActive() const { return active_ == &alt_; }

  // What the state layer asks for.
  void putGlyph(const VTermGlyphInfo& info, VTermPos pos);
  void scrollRect(const VTermRect& rect, int downward, int rightward);
  void erase(const VTermRect& rect, bool selective);
  void resetPen() { pen_ = {}; }
  void setPenAttribute(VTermAttr attribute, const VTermValue& value);
  void setLineInfo(int row, const VTermLineInfo& newInfo, const VTermLineInfo& oldInfo);
  // The cursor moved to `pos`: a wrap in the making ends unless it stays on the glyph just written.
  void cursorMoved(VTermPos pos) {
    if (armedRow_ >= 0 && !(pos.row == armedRow_ && pos.col == columns_ - 1)) armedRow_ = -1;
  }
  void setAltScreen(bool active);
  // libvterm's state changes size; `cursor` is where its cursor is before, `delta` how far the
  // rows moved under it. Within plainResize() the rows are only cut or padded.
  void resize(int rows, int columns, VTermPos cursor, VTermPos& delta);

  // A change of width whose rows the caller writes itself (setRow) after the state has resized.
  class PlainResize {
   public:
    explicit PlainResize(TerminalScreen& screen) : screen_(screen) { screen_.plain_ = true; }
    ~PlainResize() { screen_.plain_ = false; }
    PlainResize(const PlainResize&) = delete;
    PlainResize& operator=(const PlainResize&) = delete;

   private:
    TerminalScreen& screen_;
  };
  // Replaces a row of the active screen and its wrap record.
  void setRow(int row, const TerminalCell* cells, int wrapWidth);

  // The cell as the read interface hands it out: width from its neighbour, continuation cells
  // reduced to the marker.
  TerminalCell cell(int row, int column) const;
  void rowCells(int row, TerminalCell* out) const;
  // Whether the row holds nothing from `column` on.
  bool isEndOfLine(int row, int column) const;
  // The cells of the row's text when it runs on into the next row, as long as the cell it ends
  // with still holds a character (an erased row runs on no more); else 0.
  int wrapWidth(int row) const;
  // A glyph just filled this row's last column, the cursor still on it; -1 when none. With
  // `beforeWide`, it filled the column before the last (only a wide glyph wraps from there).
  int armedRow() const { return armedRow_; }
  bool armedBeforeWide() const { return armedBeforeWide_; }

  // Rows changed and lines pushed since the surface last took them.
  TerminalScreenReport& report() { return report_; }
  void markDamage(int firstRow, int lastRow) {
    if (report_.damageFirst >= 0 && firstRow >= report_.damageFirst && lastRow <= report_.damageLast) return;
    widenDamage(firstRow, lastRow);
  }

 private:
  struct Buffer {
    std::vector<TerminalCell> cells;  // physical rows, each `columns_` cells
    std::vector<quint8> guarded;      // per cell: protected from selective erase (DECSCA)
    std::vector<int> order;           // screen row -> physical row
    std::vector<quint16> wrap;        // per physical row: the soft-wrap record
  };

  TerminalCell* rowAt(Buffer& buffer, int row) {
    return buffer.cells.data() + static_cast<std::size_t>(buffer.order[static_cast<std::size_t>(row)]) * columns_;
  }
  const TerminalCell* rowAt(const Buffer& buffer, int row) const {
    return buffer.cells.data() + static_cast<std::size_t>(buffer.order[static_cast<std::size_t>(row)]) * columns_;
  }
  quint8* guardsAt(Buffer& buffer, int row) {
    return buffer.guarded.data() + static_cast<std::size_t>(buffer.order[static_cast<std::size_t>(row)]) * columns_;
  }
  quint16& wrapAt(Buffer& buffer, int row) {
    return buffer.wrap[static_cast<std::size_t>(buffer.order[static_cast<std::size_t>(row)])];
  }
  bool recordsWraps() const { return active_ == &main_ && !plain_; }

  void noteGlyph(int row, int column, int width);
  void moveRows(const VTermRect& rect, int downward);
  void moveCells(const VTermRect& dest, const VTermRect& src);
  void pushRow(int row);
  void eraseCells(Buffer& buffer, const VTermRect& rect, bool selective);
  TerminalCell blankCell() const;
  void shrinkRows(int rows, VTermPos cursor, VTermPos& delta);
  void reallocate(Buffer& buffer, int rows, int columns, bool keepWraps) const;
  void popRows(int rows, VTermPos& delta);
  void widenDamage(int firstRow, int lastRow);

  TerminalScreenListener& listener_;
  int rows_;
  int columns_;
  Buffer main_;
  Buffer alt_;
  Buffer* active_ = &main_;
  TerminalCellStyle pen_;
  TerminalScreenReport report_;
  int armedRow_ = -1;
  bool armedBeforeWide_ = false;
  bool plain_ = false;
  std::vector<TerminalCell> spareRow_;  // a row's worth of cells for lines coming back
};
