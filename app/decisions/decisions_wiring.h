// Ties the hook server's open requests to the prompt setting: a request is presented while the
// prompt is shown (the notice of a request released unseen is the shell's). Installed before the
// event loop runs, so a request that arrived during start-up already follows the stored setting.
// Main thread only.
#pragma once

#include "kit/wiring_undo.h"

class AppState;
class PromptSettings;

namespace DecisionsWiring {

// The undo leaves every request presented.
WiringUndo wire(AppState& state, const PromptSettings& prompt);

}  // namespace DecisionsWiring
