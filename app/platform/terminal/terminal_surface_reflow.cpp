// TerminalSurface's re-wrap of the main screen when its width changes (the class is declared in
// terminal_surface.h).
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
  const bool afterLastColumn =
      screen_->armedRow() == cursor.row && !screen_->armedBeforeWide() && cursor.col == oldColumns - 1;
  int lastRow = cursor.row;
  for (int row = oldRows - 1; row > lastRow; --row) {
    if (!screen_->isEndOfLine(row, 0)) {
      lastRow = row;
      break;
    }
  }

  std::vector<Line> lines = scrollback_.takeLines();
  const int screenTop = static_cast<int>(lines.size());
  std::vector<TerminalCell> cells(static_cast<std::size_t>(oldColumns));
  for (int row = 0; row <= lastRow; ++row) {
    screen_->rowCells(row, cells.data());
    lines.push_back(TerminalScrollback::lineOf(oldColumns, cells.data(), screen_->wrapWidth(row)));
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
  const QByteArray wholeScreenMargins =
      scanner_.modes().leftRightMargins ? QByteArrayLiteral("\x1b[r\x1b[s") : QByteArrayLiteral("\x1b[r");
  rows_ = rows;
  columns_ = columns;
  {
    const TerminalScreen::PlainResize plain(*screen_);
    vterm_set_size(vt_, rows, columns);
  }
  showReflowedRows(wrapped, first, rows);
  // With the margins at the screen's edges, the cursor address is absolute even in origin mode.
  const QByteArray place = wholeScreenMargins + "\x1b[" + QByteArray::number(cursorRow + 1) + ';' +
                           QByteArray::number(cursorColumn + 1) + 'H';
  scanner_.scanOwn(place.constData(), static_cast<std::size_t>(place.size()), libvtermInput());
}

void TerminalSurface::showReflowedRows(const std::vector<TerminalScrollback::Line>& lines, int first, int rows) {
  std::vector<TerminalCell> cells(static_cast<std::size_t>(columns_));
  const TerminalScrollback::Line blank;
  for (int row = 0; row < rows; ++row) {
    const std::size_t index = static_cast<std::size_t>(first + row);
    const TerminalScrollback::Line& line = index < lines.size() ? lines[index] : blank;
    TerminalScrollback::rowOf(line, columns_, cells.data());
    screen_->setRow(row, cells.data(), line.wrapWidth);
  }
}

std::optional<int> TerminalSurface::promptRowsAboveCursor(const VTermPos& cursor, int newRows) const {
  if (!promptMark_.isSet() || promptMark_.row() > cursor.row) return std::nullopt;
  if (promptMark_.row() == cursor.row && promptMark_.column() > cursor.col) return std::nullopt;
  // The cursor's line: the prompt's row and the rows its text runs on into.
  for (int row = promptMark_.row(); row < cursor.row; ++row)
    if (screen_->wrapWidth(row) == 0) return std::nullopt;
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

bool TerminalSurface::rowWraps(int row) const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  return screen_->wrapWidth(row) > 0;
}
