// Points the usage dashboard's advisor at the Messages API, with the default usage instructions.
// Main thread only.
#pragma once

#include "kit/wiring_undo.h"

class UsageOverlayController;

namespace UsageWiring {

// The undo leaves the advisor with no request to make.
WiringUndo wire(UsageOverlayController& dashboard);

}  // namespace UsageWiring
