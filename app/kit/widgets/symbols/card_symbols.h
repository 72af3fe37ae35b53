// The symbols of the session card, drawn as simple vector shapes: the header ("pencil", "star",
// "star.fill", "arrow.up.left.and.arrow.down.right", "arrow.down.right.and.arrow.up.left"), the
// badges ("person.2.fill", "questionmark.key.filled"), the footer ("antenna.radiowaves.left.and.right",
// "hourglass", "gear", "arrow.clockwise", "timer") and the terminal area ("arrow.down",
// "rectangle.portrait.on.rectangle.portrait"). `Symbols::paint` draws them.
#pragma once

#include "kit/widgets/symbols/cockpit_symbols.h"

namespace Symbols {

const std::map<QString, CockpitSymbolDrawing>& cardSymbolDrawings();

}  // namespace Symbols
