// A one-pixel line in the theme's hairline colour, filled through the palette so that an
// appearance change recolours it: dividers between a window's bars and columns.
#pragma once

#include <Qt>

class QFrame;
class QWidget;

namespace HairlineDivider {

// Horizontal: one pixel high, as wide as its layout makes it; vertical: one pixel wide.
QFrame* make(QWidget* parent, Qt::Orientation orientation = Qt::Horizontal);

}  // namespace HairlineDivider
