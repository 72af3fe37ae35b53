#include "teams/view/teams_line_layout.h"

#include "teams/view/teams_line_painter.h"

void TeamsLineLayout::place(const QList<TeamsLine>& lines) {
  tops_.clear();
  heights_.clear();
  int y = 0;
  for (const TeamsLine& line : lines) {
    tops_.append(y);
    heights_.append(TeamsLinePainter::height(line));
    y += heights_.last() + 1;
  }
  height_ = y;
}

QRect TeamsLineLayout::rect(int index, int width) const {
  if (index < 0 || index >= tops_.size()) return {};
  return {0, tops_[index], width, heights_[index]};
}

int TeamsLineLayout::at(const QPoint& point, int width) const {
  for (int i = 0; i < tops_.size(); ++i)
    if (rect(i, width).contains(point)) return i;
  return -1;
}
