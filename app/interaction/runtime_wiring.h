// Ties the runtime coordinator to what surrounds it: its questions to the settings, its handlers
// (dictated text to the command router, frame select, the cockpit toggle, the agent's card), frame
// select's and the response panel's buttons, its sender of texts into the cockpit's cards, and the
// settings changes it applies: the prompt shown or released, another
// display for the panels, the shortcuts and the wake word. start() starts the decision keys and
// the loop. Main thread only.
#pragma once

#include <QString>
#include <functional>

#include "kit/wiring_undo.h"
#include "kit/app_screen.h"

class AppState;
class CardTyping;
class CommandRouter;
class DecisionKeyInterceptor;
class FrameSelectController;
class GestureHUDController;
class HUDSettings;
class PromptOverlayController;
class PromptSettings;
class ResponseOverlayController;
class RuntimeActions;
class RuntimeCoordinator;
class ShortcutSettings;
class Speaker;
class SpeechRecognizer;
class VoiceSettings;

namespace RuntimeWiring {

// The panel anchors forgotten when the panels move to another display.
inline const QString& kPromptAnchor = AppScreen::kPromptAnchorKey;
inline const QString kFrameSelectAnchor = QStringLiteral("frameSelect.optionsAnchor.v1");

struct Parts {
  RuntimeCoordinator& runtime;
  RuntimeActions& actions;
  AppState& appState;
  const HUDSettings& hudSettings;
  const PromptSettings& promptSettings;
  const ShortcutSettings& shortcutSettings;
  const VoiceSettings& voiceSettings;
  CommandRouter& router;
  SpeechRecognizer& speech;
  Speaker& speaker;
  FrameSelectController& frameSelect;
  ResponseOverlayController& response;
  PromptOverlayController& prompt;
  GestureHUDController& hud;
  CardTyping& typing;
  std::function<void()> toggleCockpit;
};

// The undo puts back handlers that do nothing and stops following the settings.
WiringUndo wire(Parts parts);

// Starts the decision keys, then the loop. The undo first keeps every key away from the runtime,
// then stops the loop.
WiringUndo start(RuntimeCoordinator& runtime, DecisionKeyInterceptor& keys);

}  // namespace RuntimeWiring
