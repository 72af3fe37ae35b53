#include "decisions/decisions_wiring.h"

#include <QPointer>

#include "decisions/app_state.h"
#include "decisions/prompt_settings.h"

namespace DecisionsWiring {

WiringUndo wire(AppState& state, const PromptSettings& prompt) {
  state.shouldPresentPanel = [prompt = &prompt] { return prompt->showPromptOverlay(); };
  return [state = QPointer<AppState>(&state)] {
    if (!state) return;
    state->shouldPresentPanel = nullptr;
  };
}

}  // namespace DecisionsWiring
