// The symbols of the radial menu's wedges, drawn as simple vector shapes: "cpu", "gauge.medium",
// "slider.horizontal.3", "chart.bar.fill", "chart.bar.xaxis", "cursorarrow.rays", "list.bullet.clipboard",
// "bolt.fill", "hand.raised.fill", "sparkles" and "arrow.uturn.left". `Symbols::paint` draws them.
#pragma once

#include <QString>
#include <map>

#include "kit/widgets/symbols/cockpit_symbols.h"

namespace Symbols {

const std::map<QString, CockpitSymbolDrawing>& radialSymbolDrawings();

}  // namespace Symbols
