// How an icon button looks: a square of `side` points holding one symbol in a centred square of
// `symbol` points, over an optional ground (a rounded rectangle of `radius`, or a circle), in a
// colour for each state. A state whose colour is left empty shows the colour of the state below
// it: disabled over active over hovered over at rest. With `hoverEaseMs`, the hovered colours
// ease in when the pointer enters and back out when it leaves, instead of switching at once.
#pragma once

#include <QtGlobal>

#include "kit/widgets/paint_color.h"

struct IconButtonLook {
  enum class Shape { rounded, circle };
  // The cursor over the button: the parent's, the arrow, the pointing hand, or the pointing hand
  // pushed on the navigator's cursor stack (which resize handles can override).
  enum class Pointer { inherited, arrow, pointingHand, stackedPointingHand };

  int side = 22;
  qreal symbol = 12;
  Shape shape = Shape::rounded;
  qreal radius = 0;

  PaintColor ink;
  PaintColor hoverInk;
  PaintColor activeInk;
  PaintColor disabledInk;
  PaintColor ground;
  PaintColor hoverGround;
  PaintColor activeGround;
  // The opacity the whole button is drawn at while disabled.
  qreal disabledOpacity = 1;

  Pointer pointer = Pointer::inherited;
  // Clicks count inside the rounded ground only, not in its corners.
  bool hitsGround = false;
  // How long the hovered colours take to come in or go, on an ease-out curve; 0 switches at once.
  int hoverEaseMs = 0;

  // A 22-point circle lit with the row fill under the pointer: the symbol at 12 points in the
  // secondary text colour, the primary under the pointer, a faint tertiary while disabled; the
  // navigator's pointing hand.
  static IconButtonLook round();
  // The cockpit header's 22-point tile (corner radius 6) on the row fill, the symbol at 11 points in
  // the secondary text colour; a toggle is white on the accent while active; the whole tile at
  // 0.45 while disabled.
  static IconButtonLook headerTile(bool toggle);
};
