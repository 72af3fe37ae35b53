#include "decisions/decisions_wiring.h"

#include <QPointer>

#include "decisions/app_state.h"
#include "decisions/prompt_settings.h"
#include "kit/debug_log.h"

namespace DecisionsWiring {

WiringUndo wire(AppState& state, const PromptSettings& prompt) {
  state.shouldPresentPanel = [prompt = &prompt] { return prompt->showPromptOverlay(); };
  state.onReleasedToClaudeCode = [](const PendingDecision& decision) {
    // The pending-click notice comes with the voice and delivery callbacks.
    DebugLog::event(QStringLiteral("released_to_agent"), {{QStringLiteral("id"), decision.id.toString(QUuid::WithoutBraces)}});
  };
  return [state = QPointer<AppState>(&state)] {
    if (!state) return;
    state->shouldPresentPanel = nullptr;
    state->onReleasedToClaudeCode = nullptr;
  };
}

}  // namespace DecisionsWiring
