// Where the Teams sidebar's lines stand: each line's top and height, one pixel apart, placed
// again whenever the lines change shape. A value; main thread (it measures with the painter's
// heights).
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include "teams/teams_sidebar_lines.h"

class TeamsLineLayout {
 public:
  void place(const QList<TeamsLine>& lines);
  // The whole height of the placed lines.
  int height() const { return height_; }
  // The line's rectangle in a list `width` wide; empty for an index out of range.
  QRect rect(int index, int width) const;
  // The index of the line under `point`, or -1.
  int at(const QPoint& point, int width) const;

 private:
  QList<int> tops_;
  QList<int> heights_;
  int height_ = 0;
};
