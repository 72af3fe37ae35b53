// Draws rows of a terminal: backgrounds merged into runs, text in runs of one style (characters
// the font lacks and wide ones drawn alone so font fallback can place them), underline and
// strike-through, the selection, the cursor and the input method's preedit text.
#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QString>
#include <vector>

#include "platform/terminal/screen/terminal_cell.h"
#include "platform/terminal/terminal_text_layout_cache.h"

class QPainter;
class TerminalFont;
class TerminalPalette;
class TerminalSelection;
class TerminalSurface;

class TerminalPainter {
 public:
  enum class Cursor { hidden, block, underline, bar, hollow };

  struct Frame {
    const TerminalSurface* surface = nullptr;
    const TerminalFont* font = nullptr;
    const TerminalPalette* palette = nullptr;
    const TerminalSelection* selection = nullptr;
    int topLine = 0;   // buffer line shown in view row 0
    int firstRow = 0;  // view rows to paint, inclusive
    int lastRow = 0;
    Cursor cursor = Cursor::hidden;
    int cursorViewRow = -1;
    int cursorColumn = 0;
    QString preedit;
  };

  // Copies the cells of the frame's rows out of the surface; the caller holds the surface's lock
  // so that the rows agree with the frame. paint() then reads nothing of the surface, and the
  // thread that feeds it goes on while the frame is drawn.
  void capture(const Frame& frame);
  // Draws what the last capture() of this frame took.
  void paint(QPainter& painter, const Frame& frame);

 private:
  struct Colors {
    QColor foreground;
    QColor background;
  };

  void paintRow(QPainter& painter, const Frame& frame, int viewRow);
  void paintBackgrounds(QPainter& painter, const Frame& frame, int y, int selFrom, int selTo);
  void paintText(QPainter& painter, const Frame& frame, int y, int selFrom, int selTo);
  void paintCursor(QPainter& painter, const Frame& frame);
  void paintPreedit(QPainter& painter, const Frame& frame);
  Colors colorsOf(const Frame& frame, const TerminalCell& cell, bool selected) const;
  void flushRun(QPainter& painter, const Frame& frame, int y);
  // The captured cells of a view row.
  const TerminalCell* rowCells(const Frame& frame, int viewRow) const;

  // Captured: columns_ cells for each view row from the frame's first row, and each row's stable
  // line number (-1 below the end of the buffer).
  int columns_ = 0;
  bool reverseVideo_ = false;
  std::vector<TerminalCell> captured_;
  std::vector<qint64> lineNumbers_;
  const TerminalCell* cells_ = nullptr;  // the row being painted
  TerminalTextLayoutCache layouts_;
  // The text run being collected.
  QString run_;
  QList<quint32> glyphs_;
  QList<QPointF> positions_;
  int runColumn_ = 0;
  bool runInFont_ = false;  // every character of the run is in the terminal's own font
  int runLength_ = 0;
  TerminalCellStyle runStyle_;
  QColor runColor_;
};
