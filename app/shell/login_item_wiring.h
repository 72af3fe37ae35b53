// Ties the launch-at-login setting to the autostart entry: a change writes or removes the entry,
// and when the entry refuses, the setting flips back to the entry's real state. Main thread only.
#pragma once

#include "kit/wiring_undo.h"

class LoginItemSetting;

namespace LoginItemWiring {

// The undo stops following the setting.
WiringUndo wire(LoginItemSetting& setting);

}  // namespace LoginItemWiring
