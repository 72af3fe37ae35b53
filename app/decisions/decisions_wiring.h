// Ties the hook server's open requests to the prompt setting: a request is presented while the
// prompt is shown, and a request released to the agent unseen is logged. Installed before the
// event loop runs, so a request that arrived during start-up already follows the stored setting.
// Main thread only.
#pragma once

#include "kit/wiring_undo.h"

class AppState;
class PromptSettings;

namespace DecisionsWiring {

// The undo leaves every request presented and nothing logged.
WiringUndo wire(AppState& state, const PromptSettings& prompt);

}  // namespace DecisionsWiring
