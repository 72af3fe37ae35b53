// The colours a card's drawer paints with, chosen from its parent card's palette (neutral,
// supervised or cold): a plain value the drawer's widgets are handed.
//
// A value, any thread.
#pragma once

#include <QColor>

struct DrawerColors {
  QColor background;  // drawer and list
  QColor stage;
  QColor line;  // dividers, click-surface highlights, supervised row fills
  QColor primary;
  QColor secondary;
  QColor tertiary;
  QColor activeRow;
  QColor hoveredRow;
};
