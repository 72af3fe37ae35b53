#include "platform/terminal/screen/terminal_screen.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>


TerminalScreen::TerminalScreen(int rows, int columns, TerminalScreenListener& listener)
    : listener_(listener), rows_(0), columns_(0) {
  reallocate(main_, rows, columns, false);
  reallocate(alt_, rows, columns, false);
  rows_ = rows;
  columns_ = columns;
}

TerminalCell TerminalScreen::blankCell() const {
  TerminalCell blank;
  blank.style = pen_;
  return blank;
}

// ---- what the state layer draws ----

void TerminalScreen::putGlyph(const VTermGlyphInfo& info, VTermPos pos) {
  if (pos.row < 0 || pos.row >= rows_ || pos.col < 0 || pos.col >= columns_) return;
  TerminalCell* row = rowAt(*active_, pos.row);
  TerminalCell& cell = row[pos.col];
  int i = 0;
  for (; i < TerminalCell::kMaxCodePoints && info.chars[i] != 0; ++i) cell.chars[static_cast<std::size_t>(i)] = info.chars[i];
  if (i < TerminalCell::kMaxCodePoints) cell.chars[static_cast<std::size_t>(i)] = 0;
  cell.style = pen_;
  cell.width = static_cast<quint8>(info.width);
  guardsAt(*active_, pos.row)[pos.col] = info.protected_cell;
  for (int col = pos.col + 1; col < pos.col + info.width && col < columns_; ++col) row[col].chars[0] = TerminalCell::kContinuation;
  markDamage(pos.row, pos.row);
  // The usual glyph, within its row with no wrap in the making, leaves the record as it is.
  if (armedRow_ < 0 && pos.col + info.width < columns_ - 1) return;
  if (recordsWraps()) noteGlyph(pos.row, pos.col, info.width);
}

// A glyph that fills the last column arms the record; the next glyph at the start of the row
// below, with no cursor move between (cursorMoved), is the text running on.
void TerminalScreen::noteGlyph(int row, int column, int width) {
  if (armedRow_ >= 0 && column == 0 && row == armedRow_ + 1 && (!armedBeforeWide_ || width == 2))
    wrapAt(*active_, armedRow_) = static_cast<quint16>(armedBeforeWide_ ? columns_ - 1 : columns_);
  armedRow_ = -1;
  const int end = column + width;
  if (end == columns_) {
    wrapAt(*active_, row) = 0;  // written again: it runs on only if the next glyph wraps
    armedRow_ = row;
    armedBeforeWide_ = false;
  } else if (end == columns_ - 1 && width == 1) {
    armedRow_ = row;
    armedBeforeWide_ = true;
  }
}

void TerminalScreen::scrollRect(const VTermRect& rect, int downward, int rightward) {
  const int height = rect.end_row - rect.start_row;
  const int width = rect.end_col - rect.start_col;
  if (height <= 0 || width <= 0 || (downward == 0 && rightward == 0)) return;
  markDamage(rect.start_row, rect.end_row - 1);
  // Further than the area reaches: all of it is erased, nothing moves.
  if (std::abs(downward) >= height || std::abs(rightward) >= width) {
    eraseCells(*active_, rect, false);
    return;
  }
  if (rightward == 0 && rect.start_col == 0 && rect.end_col == columns_) {
    moveRows(rect, downward);
  } else {
    VTermRect dest = rect;
    VTermRect src = rect;
    if (rightward >= 0) {
      dest.end_col = rect.end_col - rightward;
      src.start_col = rect.start_col + rightward;
    } else {
      dest.start_col = rect.start_col - rightward;
      src.end_col = rect.end_col + rightward;
    }
    if (downward >= 0) {
      dest.end_row = rect.end_row - downward;
      src.start_row = rect.start_row + downward;
    } else {
      dest.start_row = rect.start_row - downward;
      src.end_row = rect.end_row + downward;
    }
    moveCells(dest, src);
  }
  VTermRect vacated = rect;
  if (downward > 0) vacated.start_row = rect.end_row - downward;
  else if (downward < 0) vacated.end_row = rect.start_row - downward;
  if (rightward > 0) vacated.start_col = rect.end_col - rightward;
  else if (rightward < 0) vacated.end_col = rect.start_col - rightward;
  eraseCells(*active_, vacated, false);
}

// Whole rows of the region move by turning the index; the rows that leave the top of the main
// screen go to the scrollback first, and the rows that come in (erased by the caller) run on
// into nothing.
void TerminalScreen::moveRows(const VTermRect& rect, int downward) {
  if (active_ == &main_ && !plain_ && rect.start_row == 0 && downward > 0)
    for (int row = 0; row < downward; ++row) pushRow(row);
  const auto first = active_->order.begin() + rect.start_row;
  const auto last = active_->order.begin() + rect.end_row;
  std::rotate(first, downward > 0 ? first + downward : last + downward, last);
  const int vacatedFirst = downward > 0 ? rect.end_row - downward : rect.start_row;
  const int vacatedEnd = downward > 0 ? rect.end_row : rect.start_row - downward;
  for (int row = vacatedFirst; row < vacatedEnd; ++row) wrapAt(*active_, row) = 0;
  if (!recordsWraps()) return;
  const int srcFirst = downward > 0 ? rect.start_row + downward : rect.start_row;
  const int srcEnd = downward > 0 ? rect.end_row : rect.end_row + downward;
  const int destFirst = srcFirst - downward;
  const int destEnd = srcEnd - downward;
  if (armedRow_ >= srcFirst && armedRow_ < srcEnd) armedRow_ -= downward;
  else if (armedRow_ >= destFirst && armedRow_ < destEnd) armedRow_ = -1;
  listener_.rowsMoved(srcFirst, srcEnd, destFirst, destEnd, rows_);
}

// Part of each row moves (margins, inserted or deleted characters): the cells are copied, in
// the order that reads each source before it is overwritten.
void TerminalScreen::moveCells(const VTermRect& dest, const VTermRect& src) {
  const int width = dest.end_col - dest.start_col;
  const int downward = src.start_row - dest.start_row;
  auto moveRow = [&](int destRow) {
    const int srcRow = destRow + downward;
    TerminalCell* to = rowAt(*active_, destRow) + dest.start_col;
    const TerminalCell* from = rowAt(*active_, srcRow) + src.start_col;
    std::copy_n(from, width, to);
    quint8* guardTo = guardsAt(*active_, destRow) + dest.start_col;
    const quint8* guardFrom = guardsAt(*active_, srcRow) + src.start_col;
    std::copy_n(guardFrom, width, guardTo);
  };
  if (downward == 0) {
    for (int row = dest.start_row; row < dest.end_row; ++row) {
      TerminalCell* cells = rowAt(*active_, row);
      quint8* guards = guardsAt(*active_, row);
      if (dest.start_col < src.start_col) {
        std::copy_n(cells + src.start_col, width, cells + dest.start_col);
        std::copy_n(guards + src.start_col, width, guards + dest.start_col);
      } else {
        std::copy_backward(cells + src.start_col, cells + src.start_col + width, cells + dest.start_col + width);
        std::copy_backward(guards + src.start_col, guards + src.start_col + width, guards + dest.start_col + width);
      }
    }
  } else if (downward > 0) {
    for (int row = dest.start_row; row < dest.end_row; ++row) moveRow(row);
  } else {
    for (int row = dest.end_row - 1; row >= dest.start_row; --row) moveRow(row);
  }
}

void TerminalScreen::pushRow(int row) {
  const TerminalCell* cells = rowAt(*active_, row);
  int wrap = wrapAt(*active_, row);
  if (wrap > columns_ || (wrap > 0 && cells[wrap - 1].chars[0] == 0)) wrap = 0;
  listener_.rowLeft(cells, columns_, wrap);
  ++report_.pushed;
}

void TerminalScreen::erase(const VTermRect& rect, bool selective) {
  eraseCells(*active_, rect, selective);
  markDamage(rect.start_row, rect.end_row - 1);
}

// Erased cells take the whole pen, as libvterm's screen gives them.
void TerminalScreen::eraseCells(Buffer& buffer, const VTermRect& rect, bool selective) {
  const TerminalCell blank = blankCell();
  const int firstColumn = std::max(0, rect.start_col);
  const int endColumn = std::min(columns_, rect.end_col);
  for (int row = std::max(0, rect.start_row); row < std::min(rows_, rect.end_row); ++row) {
    TerminalCell* cells = rowAt(buffer, row);
    quint8* guards = guardsAt(buffer, row);
    for (int col = firstColumn; col < endColumn; ++col) {
      if (selective && guards[col]) continue;
      cells[col] = blank;
      guards[col] = 0;
    }
  }
}

void TerminalScreen::setPenAttribute(VTermAttr attribute, const VTermValue& value) {
  switch (attribute) {
    case VTERM_ATTR_BOLD:
      pen_.bold = value.boolean != 0;
      break;
    case VTERM_ATTR_UNDERLINE:
      pen_.underline = static_cast<quint8>(std::clamp(value.number, 0, 3));
      break;
    case VTERM_ATTR_ITALIC:
      pen_.italic = value.boolean != 0;
      break;
    case VTERM_ATTR_BLINK:
      pen_.blink = value.boolean != 0;
      break;
    case VTERM_ATTR_REVERSE:
      pen_.reverse = value.boolean != 0;
      break;
    case VTERM_ATTR_STRIKE:
      pen_.strike = value.boolean != 0;
      break;
    case VTERM_ATTR_FOREGROUND:
      pen_.foreground = terminalColorFromVTerm(value.color);
      break;
    case VTERM_ATTR_BACKGROUND:
      pen_.background = terminalColorFromVTerm(value.color);
      break;
    default:
      break;
  }
}

// A double-width line shows half the columns: the right half is erased.
void TerminalScreen::setLineInfo(int row, const VTermLineInfo& newInfo, const VTermLineInfo& oldInfo) {
  if (newInfo.doublewidth == oldInfo.doublewidth && newInfo.doubleheight == oldInfo.doubleheight) return;
  markDamage(row, row);
  if (newInfo.doublewidth) eraseCells(*active_, VTermRect{row, row + 1, columns_ / 2, columns_}, false);
}

void TerminalScreen::setAltScreen(bool active) {
  Buffer* next = active ? &alt_ : &main_;
  if (next == active_) return;
  active_ = next;
  armedRow_ = -1;
  markDamage(0, rows_ - 1);
}

// ---- size ----

void TerminalScreen::resize(int rows, int columns, VTermPos cursor, VTermPos& delta) {
  const int oldRows = rows_;
  const bool onMain = active_ == &main_;
  if (onMain && !plain_ && rows < oldRows) shrinkRows(rows, cursor, delta);
  // Under the alternate screen the main screen's rows are cut at a new width: none runs on.
  const bool keepWraps = !plain_ && columns == columns_;
  reallocate(main_, rows, columns, keepWraps);
  reallocate(alt_, rows, columns, false);
  rows_ = rows;
  columns_ = columns;
  if (onMain && !plain_ && rows > oldRows) popRows(rows - oldRows, delta);
  armedRow_ = -1;
  markDamage(0, rows_ - 1);
}

// Fewer rows: when text (or the cursor) is below the new last row, the screen scrolls up so that
// it stays, the rows at the top going to the scrollback.
void TerminalScreen::shrinkRows(int rows, VTermPos cursor, VTermPos& delta) {
  int row = rows_ - 1;
  for (; row >= rows; --row)
    if (!isEndOfLine(row, 0) || cursor.row == row) break;
  const int firstBlank = row + 1;
  if (firstBlank <= rows) return;
  scrollRect(VTermRect{0, rows_, 0, columns_}, firstBlank - rows, 0);
  delta.row -= firstBlank - rows;
}

// The rows keep their place, cut or padded with blank cells in the pen's style.
void TerminalScreen::reallocate(Buffer& buffer, int rows, int columns, bool keepWraps) const {
  Buffer next;
  next.cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), blankCell());
  next.guarded.assign(next.cells.size(), 0);
  next.order.resize(static_cast<std::size_t>(rows));
  std::iota(next.order.begin(), next.order.end(), 0);
  next.wrap.assign(static_cast<std::size_t>(rows), 0);
  const int keptRows = std::min(rows, rows_);
  const int keptColumns = std::min(columns, columns_);
  for (int row = 0; row < keptRows; ++row) {
    const std::size_t from = static_cast<std::size_t>(buffer.order[static_cast<std::size_t>(row)]) * columns_;
    const std::size_t to = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
    std::copy_n(buffer.cells.begin() + static_cast<std::ptrdiff_t>(from), keptColumns,
                next.cells.begin() + static_cast<std::ptrdiff_t>(to));
    std::copy_n(buffer.guarded.begin() + static_cast<std::ptrdiff_t>(from), keptColumns,
                next.guarded.begin() + static_cast<std::ptrdiff_t>(to));
    if (keepWraps) next.wrap[static_cast<std::size_t>(row)] = buffer.wrap[static_cast<std::size_t>(buffer.order[static_cast<std::size_t>(row)])];
  }
  buffer = std::move(next);
}

// More rows: lines come back from the scrollback above the rows there, newest first.
void TerminalScreen::popRows(int count, VTermPos& delta) {
  spareRow_.resize(static_cast<std::size_t>(columns_));
  for (; count > 0; --count) {
    int wrap = 0;
    if (!listener_.rowBack(spareRow_.data(), columns_, wrap)) break;
    --report_.pushed;
    scrollRect(VTermRect{0, rows_, 0, columns_}, -1, 0);
    setRow(0, spareRow_.data(), wrap);
    ++delta.row;
  }
}

void TerminalScreen::setRow(int row, const TerminalCell* cells, int wrapWidth) {
  if (row < 0 || row >= rows_) return;
  std::copy_n(cells, columns_, rowAt(*active_, row));
  std::fill_n(guardsAt(*active_, row), columns_, 0);
  wrapAt(*active_, row) = static_cast<quint16>(wrapWidth);
  markDamage(row, row);
}

// ---- reading ----

TerminalCell TerminalScreen::cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return {};
  const TerminalCell* cells = rowAt(*active_, row);
  const TerminalCell& stored = cells[column];
  TerminalCell out;
  out.style = stored.style;
  if (stored.chars[0] == TerminalCell::kContinuation) {
    out.chars[0] = TerminalCell::kContinuation;
    out.width = 0;
    return out;
  }
  for (std::size_t i = 0; i < out.chars.size() && stored.chars[i] != 0; ++i) out.chars[i] = stored.chars[i];
  out.width = column + 1 < columns_ && cells[column + 1].chars[0] == TerminalCell::kContinuation ? 2 : 1;
  return out;
}

void TerminalScreen::rowCells(int row, TerminalCell* out) const {
  for (int col = 0; col < columns_; ++col) out[col] = cell(row, col);
}

bool TerminalScreen::isEndOfLine(int row, int column) const {
  if (row < 0 || row >= rows_) return true;
  const TerminalCell* cells = rowAt(*active_, row);
  for (int col = std::max(0, column); col < columns_; ++col)
    if (cells[col].chars[0] != 0) return false;
  return true;
}

int TerminalScreen::wrapWidth(int row) const {
  if (row < 0 || row >= rows_) return 0;
  const int width = active_->wrap[static_cast<std::size_t>(active_->order[static_cast<std::size_t>(row)])];
  if (width == 0 || width > columns_) return 0;
  return rowAt(*active_, row)[width - 1].chars[0] == 0 ? 0 : width;
}

void TerminalScreen::widenDamage(int firstRow, int lastRow) {
  firstRow = std::clamp(firstRow, 0, rows_ - 1);
  lastRow = std::clamp(lastRow, 0, rows_ - 1);
  if (report_.damageFirst < 0 || firstRow < report_.damageFirst) report_.damageFirst = firstRow;
  if (lastRow > report_.damageLast) report_.damageLast = lastRow;
}
