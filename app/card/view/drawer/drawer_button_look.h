// The look of the terminal drawer's buttons (kit IconButton: the list's plus, a row's cross): a
// symbol at `symbolSize` in a 16-point square, in the drawer's `ink`, on its `highlight` (radius 4)
// while hovered.
#pragma once

#include <QColor>

#include "kit/widgets/icon_button_look.h"

inline IconButtonLook drawerButtonLook(qreal symbolSize, const QColor& ink, const QColor& highlight) {
  IconButtonLook look;
  look.side = 16;
  look.symbol = symbolSize;
  look.radius = 4;
  look.ink = ink;
  look.hoverGround = highlight;
  return look;
}
