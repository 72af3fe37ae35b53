// The symbols of the workbench's navigator toolbar and right panel, drawn as simple vector shapes:
// "folder.badge.plus", "folder.fill" (a project header), "folder" and "doc" (the file tree), "person.2.badge.plus",
// "plus.rectangle.on.rectangle", "sidebar.right", and the workbench tiles' "rectangle.grid.2x2",
// "chevron.right" and "ellipsis".
// `Symbols::paint` draws them.
#pragma once

#include "kit/widgets/symbols/cockpit_symbols.h"

namespace Symbols {

const std::map<QString, CockpitSymbolDrawing>& workbenchSymbolDrawings();

}  // namespace Symbols
