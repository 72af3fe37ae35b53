// Ties the decision key interceptor to the runtime: the keys answer through it (a digit's release
// by the tap rule), the keys taken follow the surfaces (recomputed after every tick and every
// handled key), and the cockpit shortcut, which follows its setting, toggles the cockpit window.
// Main thread only.
#pragma once

#include <functional>

#include "kit/wiring_undo.h"

class DecisionKeyInterceptor;
class RuntimeCoordinator;
class ShortcutSettings;

namespace DecisionKeysWiring {

// The undo stops following the setting and leaves the shortcut toggling nothing.
WiringUndo wire(DecisionKeyInterceptor& keys, RuntimeCoordinator& runtime, const ShortcutSettings& shortcuts,
                std::function<void()> toggleCockpit);

}  // namespace DecisionKeysWiring
