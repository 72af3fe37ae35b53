#include "platform/terminal/terminal_selection.h"

#include <QChar>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "platform/terminal/terminal_surface.h"

namespace {

// The buffer index of a stable line number, or -1 when the line is gone.
int indexOf(const TerminalSurface& surface, qint64 line) {
  const qint64 index = line - surface.firstBufferLineNumber();
  if (index < 0 || index >= surface.bufferLineCount()) return -1;
  return static_cast<int>(index);
}

std::vector<TerminalCell> cellsOf(const TerminalSurface& surface, int index) {
  std::vector<TerminalCell> cells(static_cast<std::size_t>(surface.columns()));
  surface.bufferLineCells(index, cells.data());
  return cells;
}

}  // namespace

bool TerminalSelection::isWordCharacter(char32_t c) {
  if (c == 0 || c == U' ' || c == TerminalCell::kContinuation) return false;
  if (c > 0xFFFF) return true;  // emoji and the supplementary planes: part of the word around them
  const QChar q(static_cast<char16_t>(c));
  if (q.isLetterOrNumber() || q.isMark()) return true;
  return QStringView(u"_-.~/:@%+#?&=$").contains(q);
}

void TerminalSelection::begin(const TerminalSurface& surface, Point at, Unit unit) {
  active_ = true;
  unit_ = unit;
  anchor_ = head_ = at;
  update(surface);
}

void TerminalSelection::extend(const TerminalSurface& surface, Point to) {
  if (!active_) return;
  head_ = to;
  update(surface);
}

void TerminalSelection::clear() {
  active_ = false;
  start_ = end_ = {};
}

void TerminalSelection::selectAll(const TerminalSurface& surface) {
  active_ = true;
  unit_ = Unit::character;
  const qint64 first = surface.firstBufferLineNumber();
  anchor_ = start_ = {first, 0};
  head_ = end_ = {first + surface.bufferLineCount() - 1, surface.columns()};
}

void TerminalSelection::wordAt(const TerminalSurface& surface, Point at, int& from, int& to) {
  from = to = at.column;
  const int index = indexOf(surface, at.line);
  if (index < 0) return;
  const std::vector<TerminalCell> cells = cellsOf(surface, index);
  const int columns = static_cast<int>(cells.size());
  int col = std::clamp(at.column, 0, columns - 1);
  if (cells[static_cast<std::size_t>(col)].isContinuation() && col > 0) --col;
  const bool word = isWordCharacter(cells[static_cast<std::size_t>(col)].chars[0]);
  auto same = [&](int c) {
    const TerminalCell& cell = cells[static_cast<std::size_t>(c)];
    if (cell.isContinuation()) return true;
    return word ? isWordCharacter(cell.chars[0]) : cell.isBlank();
  };
  from = col;
  while (from > 0 && same(from - 1)) --from;
  to = col + 1;
  while (to < columns && same(to)) ++to;
}

void TerminalSelection::update(const TerminalSurface& surface) {
  const bool forward = anchor_ <= head_;
  const Point low = forward ? anchor_ : head_;
  const Point high = forward ? head_ : anchor_;
  switch (unit_) {
    case Unit::character:
      start_ = low;
      end_ = high;
      break;
    case Unit::word: {
      int from = 0, to = 0, ignored = 0;
      wordAt(surface, low, from, ignored);
      wordAt(surface, high, ignored, to);
      start_ = {low.line, from};
      end_ = {high.line, to};
      break;
    }
    case Unit::line:
      start_ = {low.line, 0};
      end_ = {high.line, surface.columns()};
      break;
  }
}

bool TerminalSelection::columnsOnLine(qint64 line, int columns, int& from, int& to) const {
  if (!isActive() || line < start_.line || line > end_.line) return false;
  from = line == start_.line ? start_.column : 0;
  to = line == end_.line ? end_.column : columns;
  from = std::clamp(from, 0, columns);
  to = std::clamp(to, 0, columns);
  return from < to;
}

QString TerminalSelection::text(const TerminalSurface& surface) const {
  if (!isActive()) return {};
  QStringList lines;
  const qint64 first = std::max(start_.line, surface.firstBufferLineNumber());
  for (qint64 line = first; line <= end_.line; ++line) {
    const int index = indexOf(surface, line);
    if (index < 0) break;
    const std::vector<TerminalCell> cells = cellsOf(surface, index);
    int from = 0, to = 0;
    QString text;
    if (columnsOnLine(line, static_cast<int>(cells.size()), from, to)) {
      // A boundary inside a wide character takes the whole character.
      if (from > 0 && cells[static_cast<std::size_t>(from)].isContinuation()) --from;
      for (int col = from; col < to; ++col) {
        const TerminalCell& cell = cells[static_cast<std::size_t>(col)];
        if (cell.isContinuation()) continue;
        text.append(cell.isEmpty() ? QStringLiteral(" ") : cell.text());
      }
    }
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    lines.append(text);
  }
  return lines.join(QLatin1Char('\n'));
}
