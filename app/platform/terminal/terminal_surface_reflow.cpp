// TerminalSurface's soft-wrap record and the re-wrap of the main screen when its width changes
// (the class is declared in terminal_surface.h).
#include <algorithm>
#include <optional>

#include "platform/terminal/terminal_reflow.h"
#include "platform/terminal/terminal_surface.h"

void TerminalSurface::reflowTo(int rows, int columns) {
  using Line = TerminalScrollback::Line;
  const int oldRows = rows_;
  const int oldColumns = columns_;
  VTermPos cursor{};
  vterm_state_get_cursorpos(state_, &cursor);
  cursor.row = std::clamp(cursor.row, 0, oldRows - 1);
  cursor.col = std::clamp(cursor.col, 0, oldColumns - 1);
  // A glyph just written in the last column with the cursor still on it: the cursor stands after
  // that glyph (libvterm's pending wrap), and stays after it.
  const bool afterLastColumn = armedRow_ == cursor.row && !armedBeforeWide_ && cursor.col == oldColumns - 1;
  int lastRow = cursor.row;
  for (int row = oldRows - 1; row > lastRow; --row) {
    if (!vterm_screen_is_eol(screen_, VTermPos{row, 0})) {
      lastRow = row;
      break;
    }
  }

  std::vector<Line> lines = scrollback_.takeLines();
  const int screenTop = static_cast<int>(lines.size());
  std::vector<VTermScreenCell> cells(static_cast<std::size_t>(oldColumns));
  for (int row = 0; row <= lastRow; ++row) {
    for (int col = 0; col < oldColumns; ++col) vterm_screen_get_cell(screen_, VTermPos{row, col}, &cells[static_cast<std::size_t>(col)]);
    lines.push_back(TerminalScrollback::lineOf(oldColumns, cells.data(), screenRowWrapWidth(row)));
  }
  std::vector<TerminalReflowMark> marks{{screenTop + cursor.row, cursor.col + (afterLastColumn ? 1 : 0)},
                                        {screenTop, 0}};
  const std::optional<int> promptRows = promptRowsAboveCursor(cursor, rows);
  if (promptRows) marks.push_back({screenTop + promptMark_.row(), promptMark_.column()});
  std::vector<Line> wrapped = TerminalReflow::rewrap(std::move(lines), columns, marks);
  if (promptRows) clearFromPrompt(wrapped, marks[2], *promptRows, marks[0]);
  const int total = static_cast<int>(wrapped.size());
  // The screen keeps its first line, unless it was full (it stays full, lines coming back from
  // the scrollback or going to it) or its last line would fall off the bottom.
  int first = lastRow == oldRows - 1 ? total - rows : marks[1].line;
  first = std::clamp(std::max(first, total - rows), 0, total);
  const int cursorRow = std::clamp(marks[0].line - first, 0, rows - 1);
  const int cursorColumn = std::clamp(marks[0].column, 0, columns - 1);
  // The shell draws its prompt again from column 0 of the row where it starts.
  if (promptRows) promptMark_.set(marks[2].line - first, 0);
  else promptMark_.clear();
  for (int i = 0; i < first; ++i) scrollback_.push(std::move(wrapped[static_cast<std::size_t>(i)]));
  std::vector<quint16> wraps(static_cast<std::size_t>(rows), 0);
  reflowScreen_.clear();
  for (int i = first; i < total; ++i) {
    wraps[static_cast<std::size_t>(i - first)] = wrapped[static_cast<std::size_t>(i)].wrapWidth;
    reflowScreen_.push(std::move(wrapped[static_cast<std::size_t>(i)]));
  }
  for (int i = total - first; i < rows; ++i) reflowScreen_.push(Line{});

  // libvterm 0.1.4 takes no cells from outside but the ones it pops back from the scrollback when
  // the screen grows: the screen shrinks to one blank row, then grows by the rows to show, which
  // it pops from reflowScreen_ (newest first, each above the last), then drops the blank row.
  auto own = [this](const QByteArray& bytes) {
    scanner_.scanOwn(bytes.constData(), static_cast<std::size_t>(bytes.size()), libvtermInput());
  };
  const QByteArray wholeScreenMargins =
      scanner_.modes().leftRightMargins ? QByteArrayLiteral("\x1b[r\x1b[s") : QByteArrayLiteral("\x1b[r");
  reflowing_ = true;
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, 1, columns);
  own(wholeScreenMargins + "\x1b[2K");
  vterm_set_size(vt_, rows + 1, columns);
  own(QByteArrayLiteral("\x1b[H"));
  vterm_set_size(vt_, rows, columns);
  reflowing_ = false;
  reflowScreen_.clear();
  rowWrap_ = std::move(wraps);
  mainRowWrap_.clear();
  // With the margins at the screen's edges, the cursor address is absolute even in origin mode.
  own(wholeScreenMargins + "\x1b[" + QByteArray::number(cursorRow + 1) + ';' + QByteArray::number(cursorColumn + 1) + 'H');
}

std::optional<int> TerminalSurface::promptRowsAboveCursor(const VTermPos& cursor, int newRows) const {
  if (!promptMark_.isSet() || promptMark_.row() > cursor.row) return std::nullopt;
  if (promptMark_.row() == cursor.row && promptMark_.column() > cursor.col) return std::nullopt;
  // The cursor's line: the prompt's row and the rows its text runs on into.
  for (int row = promptMark_.row(); row < cursor.row; ++row)
    if (screenRowWrapWidth(row) == 0) return std::nullopt;
  const int above = cursor.row - promptMark_.row();
  // The shell's drawing must start on the screen.
  if (above >= newRows) return std::nullopt;
  return above;
}

void TerminalSurface::clearFromPrompt(std::vector<TerminalScrollback::Line>& lines, const TerminalReflowMark& prompt,
                                      int rowsAbove, TerminalReflowMark& cursor) {
  lines.resize(static_cast<std::size_t>(prompt.line) + 1);
  TerminalReflow::cut(lines.back(), prompt.column);
  lines.resize(static_cast<std::size_t>(prompt.line + 1 + rowsAbove));
  cursor = {prompt.line + rowsAbove, prompt.column};
}

int TerminalSurface::screenRowWrapWidth(int row) const {
  if (row < 0 || row >= static_cast<int>(rowWrap_.size())) return 0;
  const int width = rowWrap_[static_cast<std::size_t>(row)];
  if (width == 0 || width > columns_) return 0;
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row, width - 1}, &cell) || cell.chars[0] == 0) return 0;
  return width;
}

bool TerminalSurface::rowWraps(int row) const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  return screenRowWrapWidth(row) > 0;
}

// A glyph is damage of one row and one or two cells. One that fills the last column arms the
// record; the next glyph at the start of the row below, with no cursor move between (see
// onMoveCursor), is the text running on. Other damage (erases, scrolls) leaves the arming be.
void TerminalSurface::noteGlyphDamage(const VTermRect& rect) {
  const int width = rect.end_col - rect.start_col;
  if (rect.end_row - rect.start_row != 1 || width < 1 || width > 2) return;
  const int row = rect.start_row;
  if (row < 0 || row >= static_cast<int>(rowWrap_.size())) return;
  if (armedRow_ >= 0 && rect.start_col == 0 && row == armedRow_ + 1 && (!armedBeforeWide_ || width == 2))
    rowWrap_[static_cast<std::size_t>(armedRow_)] = static_cast<quint16>(armedBeforeWide_ ? columns_ - 1 : columns_);
  armedRow_ = -1;
  if (rect.end_col == columns_) {
    rowWrap_[static_cast<std::size_t>(row)] = 0;  // written again: it runs on only if the next glyph wraps
    armedRow_ = row;
    armedBeforeWide_ = false;
  } else if (rect.end_col == columns_ - 1 && width == 1) {
    armedRow_ = row;
    armedBeforeWide_ = true;
  }
}

// Full rows moved by a scroll (or an insert or delete of lines) take their record along; the
// rows they leave are erased.
void TerminalSurface::moveWrapRecord(const VTermRect& dest, const VTermRect& src) {
  pushedSinceMove_ = 0;
  if (dest.start_col != 0 || dest.end_col != columns_) {
    poppedWrap_ = -1;
    return;
  }
  promptMark_.rowsMoved(src.start_row, src.end_row, dest.start_row, dest.end_row, rows_);
  const int delta = dest.start_row - src.start_row;
  const int size = static_cast<int>(rowWrap_.size());
  auto at = [this](int row) -> quint16& { return rowWrap_[static_cast<std::size_t>(row)]; };
  if (delta < 0) {
    for (int row = src.start_row; row < src.end_row; ++row)
      if (row + delta >= 0 && row < size) at(row + delta) = at(row);
  } else if (delta > 0) {
    for (int row = src.end_row - 1; row >= src.start_row; --row)
      if (row + delta < size && row >= 0) at(row + delta) = at(row);
  }
  for (int row = std::max(0, src.start_row); row < std::min(src.end_row, size); ++row)
    if (row < dest.start_row || row >= dest.end_row) at(row) = 0;
  if (armedRow_ >= src.start_row && armedRow_ < src.end_row) armedRow_ += delta;
  else if (armedRow_ >= dest.start_row && armedRow_ < dest.end_row) armedRow_ = -1;
  // The rows moved down for a line back from the scrollback: it takes the top row.
  if (poppedWrap_ >= 0 && delta == 1 && src.start_row == 0 && size > 0) at(0) = static_cast<quint16>(poppedWrap_);
  poppedWrap_ = -1;
}
