// The symbols of the Report tab, drawn as simple vector shapes: the empty states
// ("clock.badge.questionmark", "calendar.badge.exclamationmark"), the filter bar's buttons
// ("calendar.day.timeline.left", "arrow.down.doc"), the decisions hint ("hand.raised") and the
// time-box sheet's warning ("exclamationmark.triangle"). `Symbols::paint` draws them.
#pragma once

#include "kit/widgets/symbols/cockpit_symbols.h"

namespace Symbols {

const std::map<QString, CockpitSymbolDrawing>& reportSymbolDrawings();

}  // namespace Symbols
