// The text selection of a terminal, in stable buffer-line numbers (see
// TerminalSurface::firstBufferLineNumber) so that it stays on its text while the text scrolls.
// A drag selects characters between two cell boundaries; a double-click selects a word and a
// triple-click a line, and dragging after either extends by words or lines.
#pragma once

#include <QString>
#include <compare>

class TerminalSurface;

class TerminalSelection {
 public:
  enum class Unit { character, word, line };

  struct Point {
    qint64 line = 0;
    int column = 0;  // a cell boundary (0..columns) for characters, a cell for words and lines
    friend auto operator<=>(const Point&, const Point&) = default;
  };

  void begin(const TerminalSurface& surface, Point at, Unit unit);
  void extend(const TerminalSurface& surface, Point to);
  void clear();
  // Whole buffer, for select-all.
  void selectAll(const TerminalSurface& surface);

  // Something is selected (a click without a drag selects nothing).
  bool isActive() const { return active_ && start_ < end_; }
  Unit unit() const { return unit_; }
  Point start() const { return start_; }
  Point end() const { return end_; }  // exclusive

  // The selected cells [from, to) of a line; false when the line holds none.
  bool columnsOnLine(qint64 line, int columns, int& from, int& to) const;
  QString text(const TerminalSurface& surface) const;

  static bool isWordCharacter(char32_t c);

 private:
  void update(const TerminalSurface& surface);
  static void wordAt(const TerminalSurface& surface, Point at, int& from, int& to);

  bool active_ = false;
  Unit unit_ = Unit::character;
  Point anchor_;
  Point head_;
  Point start_;
  Point end_;
};
