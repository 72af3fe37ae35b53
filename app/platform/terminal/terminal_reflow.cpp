#include "platform/terminal/terminal_reflow.h"

#include <algorithm>

namespace {

using ReflowLine = TerminalScrollback::Line;

// Appends `row` to the text being joined, which holds `base` cells so far.
void appendRow(ReflowLine& text, ReflowLine&& row, int base) {
  const int own = static_cast<int>(row.chars.size());
  text.chars.insert(text.chars.end(), row.chars.begin(), row.chars.end());
  for (TerminalScrollback::StyleRun run : row.runs) {
    if (run.column >= own) break;
    run.column = static_cast<quint16>(run.column + base);
    if (!text.runs.empty() && text.runs.back().style == run.style) continue;
    text.runs.push_back(run);
  }
  for (TerminalScrollback::Combining extra : row.combining) {
    if (extra.column >= own) break;
    extra.column = static_cast<quint16>(extra.column + base);
    text.combining.push_back(extra);
  }
}

// Pads the joined text with blank cells up to `width` (the cells a wrapped row dropped as
// trailing blanks belong to the text), in the plain style.
void padTo(ReflowLine& text, int width) {
  const int have = static_cast<int>(text.chars.size());
  if (have >= width) {
    text.chars.resize(static_cast<std::size_t>(width));
    return;
  }
  if (!text.runs.empty() && !(text.runs.back().style == TerminalCellStyle{}))
    text.runs.push_back({static_cast<quint16>(have), TerminalCellStyle{}});
  text.chars.resize(static_cast<std::size_t>(width), 0);
}

struct SliceCursor {
  std::size_t run = 0;
  std::size_t combining = 0;
};

// Cells [from, to) of the text as a line of their own, trailing plain blanks dropped.
ReflowLine sliceOf(const ReflowLine& text, int from, int to, SliceCursor& at) {
  ReflowLine out;
  const int length = static_cast<int>(text.chars.size());
  const int end = std::min(to, length);
  if (from >= end) return out;
  out.chars.assign(text.chars.begin() + from, text.chars.begin() + end);
  while (at.run + 1 < text.runs.size() && text.runs[at.run + 1].column <= from) ++at.run;
  for (std::size_t r = at.run; r < text.runs.size() && text.runs[r].column < end; ++r)
    out.runs.push_back({static_cast<quint16>(std::max<int>(text.runs[r].column, from) - from), text.runs[r].style});
  while (at.combining < text.combining.size() && text.combining[at.combining].column < from) ++at.combining;
  for (std::size_t c = at.combining; c < text.combining.size() && text.combining[c].column < end; ++c) {
    TerminalScrollback::Combining extra = text.combining[c];
    extra.column = static_cast<quint16>(extra.column - from);
    out.combining.push_back(extra);
  }
  // Plain blanks at the end are not stored (as TerminalScrollback stores a line).
  const TerminalCellStyle lastStyle = out.runs.empty() ? TerminalCellStyle{} : out.runs.back().style;
  while (!out.chars.empty() && !out.runs.empty()) {
    const char32_t last = out.chars.back();
    if (last != 0 && last != U' ') break;
    const int column = static_cast<int>(out.chars.size()) - 1;
    TerminalCellStyle style = lastStyle;
    for (auto run = out.runs.rbegin(); run != out.runs.rend(); ++run)
      if (run->column <= column) {
        style = run->style;
        break;
      }
    if (!style.invisibleWhenBlank()) break;
    out.chars.pop_back();
  }
  const auto kept = static_cast<quint16>(out.chars.size());
  std::erase_if(out.runs, [kept](const TerminalScrollback::StyleRun& run) { return run.column >= kept && run.column > 0; });
  std::erase_if(out.combining, [kept](const TerminalScrollback::Combining& extra) { return extra.column >= kept; });
  return out;
}

}  // namespace

std::vector<ReflowLine> TerminalReflow::rewrap(std::vector<Line>&& lines, int columns,
                                               std::vector<TerminalReflowMark>& marks) {
  columns = std::max(columns, 2);
  std::vector<Line> out;
  out.reserve(lines.size());
  // Marks by the line they are on, so that each joined text finds its own in order.
  std::vector<std::size_t> order(marks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&marks](std::size_t a, std::size_t b) { return marks[a].line < marks[b].line; });
  std::size_t nextMark = 0;
  std::vector<int> offsets(marks.size(), 0);  // the mark's cell within its joined text

  Line text;
  std::vector<std::size_t> own;  // marks within the text being joined
  std::size_t index = 0;
  while (index < lines.size()) {
    text.chars.clear();
    text.runs.clear();
    text.combining.clear();
    own.clear();
    int base = 0;
    for (;;) {
      Line& row = lines[index];
      const int wrap = row.wrapWidth;
      while (nextMark < order.size() && marks[order[nextMark]].line == static_cast<int>(index)) {
        own.push_back(order[nextMark]);
        offsets[order[nextMark]] = base + marks[order[nextMark]].column;
        ++nextMark;
      }
      appendRow(text, std::move(row), base);
      ++index;
      if (wrap == 0 || index >= lines.size()) break;
      padTo(text, base + wrap);
      base += wrap;
    }
    // A mark past the text (the cursor after a prompt's trailing blank) makes the text as long.
    int extent = static_cast<int>(text.chars.size());
    for (const std::size_t m : own) extent = std::max(extent, offsets[m]);
    SliceCursor at;
    int from = 0;
    int lastFrom = 0;
    do {
      lastFrom = from;
      int to = std::min(from + columns, extent);
      int wrap = 0;
      if (to < extent) {
        // A wide character that would start in the last column goes whole to the next line.
        if (to < static_cast<int>(text.chars.size()) && text.chars[static_cast<std::size_t>(to)] == TerminalCell::kContinuation)
          --to;
        wrap = to - from;
      }
      for (const std::size_t m : own)
        if (offsets[m] >= from && offsets[m] < to) marks[m] = {static_cast<int>(out.size()), offsets[m] - from};
      out.push_back(sliceOf(text, from, to, at));
      out.back().wrapWidth = static_cast<quint16>(wrap);
      from = to;
    } while (from < extent);
    // Marks right after the text: after it on its last line, or at the start of a new line when
    // that one is full.
    const int used = extent - lastFrom;
    bool lineAdded = false;
    for (const std::size_t m : own) {
      if (offsets[m] < extent) continue;
      if (used >= columns && !lineAdded) {
        out.back().wrapWidth = static_cast<quint16>(columns);
        out.push_back(Line{});
        lineAdded = true;
      }
      marks[m] = {static_cast<int>(out.size()) - 1, lineAdded ? 0 : used};
    }
  }
  return out;
}

void TerminalReflow::cut(Line& line, int cells) {
  const auto kept = static_cast<std::size_t>(std::clamp(cells, 0, static_cast<int>(line.chars.size())));
  line.chars.resize(kept);
  std::erase_if(line.runs, [kept](const TerminalScrollback::StyleRun& run) { return run.column >= kept && run.column > 0; });
  std::erase_if(line.combining, [kept](const TerminalScrollback::Combining& extra) { return extra.column >= kept; });
  line.wrapWidth = 0;
}
