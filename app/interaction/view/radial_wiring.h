// The radial menu's tree and style: the agent commands and modes (each logs one diagnostic event
// until the agent commands exist), the usage panel, bringing the front decision's agent card
// forward, cursor mode, talk and close. The style is the solid look whatever the setting, since no
// glass material exists here. Main thread only.
#pragma once

#include <functional>

#include "kit/wiring_undo.h"

class PointerController;
class RadialMenuController;
class RadialSettings;
class RuntimeActions;

namespace RadialWiring {

// The undo empties the tree and stops following the style setting.
WiringUndo wire(RadialMenuController& menu, const RadialSettings& settings, PointerController& pointer,
                RuntimeActions& actions, std::function<void()> showUsagePanel);

}  // namespace RadialWiring
