#include "platform/terminal/terminal_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/terminal/terminal_font.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/terminal/terminal_selection.h"
#include "platform/terminal/terminal_surface.h"

void TerminalPainter::capture(const Frame& frame) {
  const TerminalSurface& surface = *frame.surface;
  columns_ = surface.columns();
  reverseVideo_ = surface.reverseVideo();
  const int rows = std::max(0, frame.lastRow - frame.firstRow + 1);
  captured_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns_));
  lineNumbers_.assign(static_cast<std::size_t>(rows), -1);
  const int lines = surface.bufferLineCount();
  const qint64 firstNumber = surface.firstBufferLineNumber();
  for (int i = 0; i < rows; ++i) {
    const int line = frame.topLine + frame.firstRow + i;
    if (line < 0 || line >= lines) continue;
    surface.bufferLineCells(line, captured_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(columns_));
    lineNumbers_[static_cast<std::size_t>(i)] = firstNumber + line;
  }
}

const TerminalCell* TerminalPainter::rowCells(const Frame& frame, int viewRow) const {
  const int i = viewRow - frame.firstRow;
  if (i < 0 || i >= static_cast<int>(lineNumbers_.size()) || lineNumbers_[static_cast<std::size_t>(i)] < 0) return nullptr;
  return captured_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(columns_);
}

void TerminalPainter::paint(QPainter& painter, const Frame& frame) {
  for (int row = frame.firstRow; row <= frame.lastRow; ++row) paintRow(painter, frame, row);
  if (frame.cursorViewRow >= frame.firstRow && frame.cursorViewRow <= frame.lastRow) {
    if (!frame.preedit.isEmpty()) paintPreedit(painter, frame);
    else if (frame.cursor != Cursor::hidden) paintCursor(painter, frame);
  }
}

TerminalPainter::Colors TerminalPainter::colorsOf(const Frame& frame, const TerminalCell& cell, bool selected) const {
  const TerminalPalette& palette = *frame.palette;
  if (selected) return {palette.selectionForeground(), palette.selectionBackground()};
  Colors colors{palette.resolve(cell.style.foreground, true), palette.resolve(cell.style.background, false)};
  if (cell.style.reverse != reverseVideo_) std::swap(colors.foreground, colors.background);
  return colors;
}

void TerminalPainter::paintRow(QPainter& painter, const Frame& frame, int viewRow) {
  cells_ = rowCells(frame, viewRow);
  if (!cells_) return;
  int selFrom = 0, selTo = 0;
  const qint64 number = lineNumbers_[static_cast<std::size_t>(viewRow - frame.firstRow)];
  if (!frame.selection || !frame.selection->columnsOnLine(number, columns_, selFrom, selTo))
    selFrom = selTo = 0;
  const int y = viewRow * frame.font->cellHeight();
  paintBackgrounds(painter, frame, y, selFrom, selTo);
  paintText(painter, frame, y, selFrom, selTo);
}

void TerminalPainter::paintBackgrounds(QPainter& painter, const Frame& frame, int y, int selFrom, int selTo) {
  const int cw = frame.font->cellWidth();
  const int ch = frame.font->cellHeight();
  const QColor plain = reverseVideo_ ? frame.palette->foreground() : frame.palette->background();
  const int columns = columns_;
  int runStart = 0;
  QColor runColor;
  for (int col = 0; col <= columns; ++col) {
    QColor color;
    if (col < columns) {
      const bool selected = col >= selFrom && col < selTo;
      color = colorsOf(frame, cells_[static_cast<std::size_t>(col)], selected).background;
    }
    if (col > 0 && (col == columns || color != runColor)) {
      if (runColor != plain) painter.fillRect(runStart * cw, y, (col - runStart) * cw, ch, runColor);
      runStart = col;
    }
    runColor = color;
  }
}

void TerminalPainter::flushRun(QPainter& painter, const Frame& frame, int y) {
  if (runLength_ == 0) return;
  painter.setPen(runColor_);
  const QPointF origin(runColumn_ * frame.font->cellWidth(), y + frame.font->ascent());
  const QRawFont& raw = frame.font->rawVariant(runStyle_.bold, runStyle_.italic);
  int count = static_cast<int>(run_.size());
  glyphs_.resize(count);
  // One glyph per cell, placed at its cell: no shaping, which is what makes the runs cheap.
  if (runInFont_ && raw.isValid() && raw.glyphIndexesForChars(run_.constData(), count, glyphs_.data(), &count) &&
      count == runLength_) {
    glyphs_.resize(count);
    positions_.resize(count);
    for (int i = 0; i < count; ++i) positions_[i] = QPointF(i * frame.font->cellWidth(), 0);
    QGlyphRun glyphRun;
    glyphRun.setRawFont(raw);
    glyphRun.setGlyphIndexes(glyphs_);
    glyphRun.setPositions(positions_);
    painter.drawGlyphRun(origin, glyphRun);
  } else {
    for (const TerminalTextLayoutCache::Run& laidOut : layouts_.runs(run_, frame.font->variant(runStyle_.bold, runStyle_.italic))) {
      painter.setPen(laidOut.colourBitmaps ? QColor(Qt::black) : runColor_);
      painter.drawGlyphRun(origin, laidOut.glyphs);
    }
  }
  run_.clear();
  runLength_ = 0;
}

void TerminalPainter::paintText(QPainter& painter, const Frame& frame, int y, int selFrom, int selTo) {
  const int cw = frame.font->cellWidth();
  const int columns = columns_;
  run_.clear();
  runLength_ = 0;
  for (int col = 0; col < columns; ++col) {
    const TerminalCell& cell = cells_[static_cast<std::size_t>(col)];
    if (cell.isContinuation()) continue;
    const bool selected = col >= selFrom && col < selTo;
    const Colors colors = colorsOf(frame, cell, selected);
    const int width = cell.width == 2 ? 2 : 1;
    if (cell.style.underline != TerminalCellStyle::noUnderline || cell.style.strike) {
      painter.setPen(colors.foreground);
      const int x = col * cw;
      if (cell.style.underline != TerminalCellStyle::noUnderline) {
        const int base = y + frame.font->ascent() + std::max(1, frame.font->descent() / 2);
        painter.drawLine(x, base, x + width * cw - 1, base);
        if (cell.style.underline == TerminalCellStyle::doubleUnderline)
          painter.drawLine(x, base + 2, x + width * cw - 1, base + 2);
      }
      if (cell.style.strike) {
        const int mid = y + frame.font->ascent() * 2 / 3;
        painter.drawLine(x, mid, x + width * cw - 1, mid);
      }
    }
    if (cell.isBlank()) {
      flushRun(painter, frame, y);
      continue;
    }
    const bool inRun = width == 1 && cell.chars[1] == 0 && frame.font->drawsInRun(cell.chars[0]);
    const bool sameRun = runLength_ > 0 && runColumn_ + runLength_ == col && runStyle_.bold == cell.style.bold &&
                         runStyle_.italic == cell.style.italic && runColor_ == colors.foreground;
    if (!inRun || !sameRun) flushRun(painter, frame, y);
    if (runLength_ == 0) {
      runColumn_ = col;
      runInFont_ = inRun;
      runStyle_ = cell.style;
      runColor_ = colors.foreground;
    }
    cell.appendText(run_);
    ++runLength_;
    // Characters from fallback fonts and wide ones are placed at their own cell.
    if (!inRun) flushRun(painter, frame, y);
  }
  flushRun(painter, frame, y);
}

void TerminalPainter::paintCursor(QPainter& painter, const Frame& frame) {
  const int cw = frame.font->cellWidth();
  const int ch = frame.font->cellHeight();
  const int col = std::clamp(frame.cursorColumn, 0, columns_ - 1);
  const TerminalCell* row = rowCells(frame, frame.cursorViewRow);
  if (!row) return;
  const TerminalCell& cell = row[col];
  const int width = cell.width == 2 ? 2 : 1;
  const QRect rect(col * cw, frame.cursorViewRow * ch, width * cw, ch);
  const QColor color = frame.palette->cursor();
  switch (frame.cursor) {
    case Cursor::hidden:
      return;
    case Cursor::hollow:
      painter.setPen(color);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
      return;
    case Cursor::underline:
      painter.fillRect(rect.left(), rect.bottom() - 1, rect.width(), 2, color);
      return;
    case Cursor::bar:
      painter.fillRect(rect.left(), rect.top(), 2, rect.height(), color);
      return;
    case Cursor::block: {
      painter.fillRect(rect, color);
      if (cell.isBlank() || cell.isContinuation()) return;
      QString text;
      cell.appendText(text);
      painter.setFont(frame.font->variant(cell.style.bold, cell.style.italic));
      painter.setPen(colorsOf(frame, cell, false).background);
      painter.drawText(QPointF(rect.left(), rect.top() + frame.font->ascent()), text);
      return;
    }
  }
}

void TerminalPainter::paintPreedit(QPainter& painter, const Frame& frame) {
  const int ch = frame.font->cellHeight();
  const QPoint origin(frame.cursorColumn * frame.font->cellWidth(), frame.cursorViewRow * ch);
  painter.setFont(frame.font->font());
  const int width = QFontMetrics(frame.font->font()).horizontalAdvance(frame.preedit);
  painter.fillRect(origin.x(), origin.y(), width, ch, frame.palette->background());
  painter.setPen(frame.palette->foreground());
  painter.drawText(QPointF(origin.x(), origin.y() + frame.font->ascent()), frame.preedit);
  painter.drawLine(origin.x(), origin.y() + ch - 1, origin.x() + width, origin.y() + ch - 1);
}
