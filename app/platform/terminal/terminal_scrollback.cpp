#include "platform/terminal/terminal_scrollback.h"

#include <algorithm>

TerminalScrollback::TerminalScrollback(int capacity) : capacity_(std::max(1, capacity)) {}

void TerminalScrollback::setCapacity(int capacity) {
  capacity = std::max(1, capacity);
  if (capacity == capacity_) return;
  std::vector<Line> kept;
  const int keep = std::min(size_, capacity);
  kept.reserve(static_cast<std::size_t>(keep));
  for (int i = size_ - keep; i < size_; ++i)
    kept.push_back(std::move(lines_[(head_ + static_cast<std::size_t>(i)) % lines_.size()]));
  dropped_ += size_ - keep;
  lines_ = std::move(kept);
  head_ = 0;
  size_ = keep;
  capacity_ = capacity;
}

TerminalScrollback::Line& TerminalScrollback::slotForPush() {
  if (size_ == capacity_) {
    Line& oldest = lines_[head_];
    head_ = (head_ + 1) % lines_.size();
    ++dropped_;
    return oldest;
  }
  const std::size_t slot = (head_ + static_cast<std::size_t>(size_)) % std::max<std::size_t>(1, lines_.size());
  ++size_;
  if (lines_.size() < static_cast<std::size_t>(size_)) {
    // Still growing: lines are appended in order, the ring has not wrapped yet.
    lines_.emplace_back();
    return lines_.back();
  }
  return lines_[slot];
}

const TerminalScrollback::Line& TerminalScrollback::line(int index) const {
  return lines_[(head_ + static_cast<std::size_t>(index)) % lines_.size()];
}

void TerminalScrollback::push(int cols, const TerminalCell* cells, int wrapWidth) {
  Line& slot = slotForPush();
  store(slot, cols, cells);
  slot.wrapWidth = static_cast<quint16>(wrapWidth);
}

void TerminalScrollback::push(Line&& line) { slotForPush() = std::move(line); }

TerminalScrollback::Line TerminalScrollback::lineOf(int cols, const TerminalCell* cells, int wrapWidth) {
  Line line;
  store(line, cols, cells);
  line.wrapWidth = static_cast<quint16>(wrapWidth);
  return line;
}

std::vector<TerminalScrollback::Line> TerminalScrollback::takeLines() {
  std::vector<Line> out;
  out.reserve(static_cast<std::size_t>(size_));
  for (int i = 0; i < size_; ++i) out.push_back(std::move(lines_[(head_ + static_cast<std::size_t>(i)) % lines_.size()]));
  clear();
  return out;
}

// Trailing blanks that show nothing are dropped; a run starts where the style changes.
void TerminalScrollback::store(Line& line, int cols, const TerminalCell* cells) {
  line.runs.clear();
  line.combining.clear();
  int length = cols;
  while (length > 0 && cells[length - 1].isBlank() && cells[length - 1].style.invisibleWhenBlank()) --length;
  line.chars.resize(static_cast<std::size_t>(length));
  for (int col = 0; col < length; ++col) {
    const TerminalCell& cell = cells[col];
    line.chars[static_cast<std::size_t>(col)] = cell.chars[0];
    if (cell.chars[0] != 0 && cell.chars[0] != TerminalCell::kContinuation && cell.chars[1] != 0) {
      Combining extra{static_cast<quint16>(col), {}};
      for (int i = 1; i < TerminalCell::kMaxCodePoints && cell.chars[i] != 0; ++i) extra.rest[i - 1] = cell.chars[i];
      line.combining.push_back(extra);
    }
    if (line.runs.empty() || !(line.runs.back().style == cell.style))
      line.runs.push_back({static_cast<quint16>(col), cell.style});
  }
}

TerminalCell TerminalScrollback::cellOf(const Line& line, int column, std::size_t& run) {
  TerminalCell cell;
  if (column >= static_cast<int>(line.chars.size())) return cell;
  while (run + 1 < line.runs.size() && line.runs[run + 1].column <= column) ++run;
  if (!line.runs.empty()) cell.style = line.runs[run].style;
  const char32_t c = line.chars[static_cast<std::size_t>(column)];
  cell.chars[0] = c;
  if (c == TerminalCell::kContinuation) {
    cell.width = 0;
    return cell;
  }
  const std::size_t next = static_cast<std::size_t>(column) + 1;
  cell.width = next < line.chars.size() && line.chars[next] == TerminalCell::kContinuation ? 2 : 1;
  for (const Combining& extra : line.combining) {
    if (extra.column != column) continue;
    std::copy(extra.rest.begin(), extra.rest.end(), cell.chars.begin() + 1);
    break;
  }
  return cell;
}

bool TerminalScrollback::pop(int cols, TerminalCell* cells, int* wrapWidth) {
  if (size_ == 0) return false;
  const Line& newest = line(size_ - 1);
  if (wrapWidth) *wrapWidth = newest.wrapWidth <= cols ? newest.wrapWidth : 0;
  rowOf(newest, cols, cells);
  --size_;
  return true;
}

void TerminalScrollback::rowOf(const Line& line, int cols, TerminalCell* out) {
  std::size_t run = 0;
  for (int col = 0; col < cols; ++col) {
    TerminalCell cell = cellOf(line, col, run);
    const bool orphan = cell.isContinuation() && (col == 0 || out[col - 1].width != 2);
    const bool cut = cell.width == 2 && col + 1 >= cols;
    if (orphan || cut) {
      cell.chars.fill(0);
      cell.width = 1;
    }
    out[col] = cell;
  }
}

void TerminalScrollback::cells(int index, int cols, TerminalCell* out) const {
  const Line& stored = line(index);
  std::size_t run = 0;
  for (int col = 0; col < cols; ++col) out[col] = cellOf(stored, col, run);
}

int TerminalScrollback::length(int index) const { return static_cast<int>(line(index).chars.size()); }

QString TerminalScrollback::text(int index) const {
  const Line& stored = line(index);
  QString out;
  out.reserve(static_cast<qsizetype>(stored.chars.size()));
  std::size_t run = 0;
  for (int col = 0; col < static_cast<int>(stored.chars.size()); ++col) {
    const TerminalCell cell = cellOf(stored, col, run);
    if (cell.isContinuation()) continue;
    if (cell.isEmpty()) out.append(QLatin1Char(' '));
    else out.append(cell.text());
  }
  while (out.endsWith(QLatin1Char(' '))) out.chop(1);
  return out;
}

void TerminalScrollback::clear() {
  dropped_ += size_;
  lines_.clear();
  lines_.shrink_to_fit();
  head_ = 0;
  size_ = 0;
}
