// Ties the gesture HUD to its settings and the screen: it follows "Hide HUD on Screen Share" from
// the call on, and paints as on a composited screen only where a compositor runs. Main thread only.
#pragma once

#include "kit/wiring_undo.h"

class GestureHUDController;
class HUDSettings;

namespace GesturesWiring {

// The undo stops following the setting.
WiringUndo wire(GestureHUDController& hud, const HUDSettings& settings);

}  // namespace GesturesWiring
