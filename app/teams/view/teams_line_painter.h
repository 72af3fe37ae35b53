// Draws one line of the Teams sidebar and tells where its small controls lie: a team's colour
// dot and pencil, a row's program icon, pencil and reopen button, a favourite's program icon and
// play button. Stateless; main thread (it paints).
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

#include "teams/teams_sidebar_lines.h"

class QPainter;

namespace TeamsLinePainter {

enum class Part { body, colorDot, pencil, reopen, program };

struct Look {
  bool hovered = false;
  Part hoveredPart = Part::body;
  bool dropTarget = false;
  bool pulse = false;  // the working dots' phase
  bool editing = false;  // a rename field covers the name
};

int height(const TeamsLine& line);
// The rectangle of `part` in a line drawn in `rect`; empty when the line has no such control.
QRect partRect(const TeamsLine& line, const QRect& rect, Part part);
Part partAt(const TeamsLine& line, const QRect& rect, const QPoint& point);
// The key of the program icon's tooltip; empty for a line without one.
QString programHelpKey(TeamsLine::Program program);
// Where a rename field covers the line's name.
QRect nameRect(const TeamsLine& line, const QRect& rect);
void paint(QPainter& painter, const TeamsLine& line, const QRect& rect, const Look& look);
// The picture under the pointer while a row is dragged: its name in `color`.
QPixmap dragLabel(const QString& text, const QColor& color);

}  // namespace TeamsLinePainter
