#include "interaction/runtime_wiring.h"

#include <QPointer>
#include <QSettings>

#include "actuation/decision_key_interceptor.h"
#include "actuation/shortcut_settings.h"
#include "cockpit/card_typing.h"
#include "decisions/app_state.h"
#include "decisions/prompt_settings.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "gestures/hud_settings.h"
#include "gestures/view/gesture_hud_controller.h"
#include "interaction/agent_text_sender.h"
#include "interaction/runtime_actions.h"
#include "interaction/runtime_coordinator.h"
#include "interaction/view/response_overlay_controller.h"
#include "screen/view/frame_select_controller.h"
#include "voice/command_router.h"
#include "voice/speaker.h"
#include "voice/speech_recognizer.h"
#include "voice/voice_settings.h"

namespace RuntimeWiring {
namespace {

void askSettings(const Parts& parts) {
  RuntimeCoordinator& runtime = parts.runtime;
  runtime.showHUD = [settings = &parts.hudSettings] { return settings->showHUD(); };
  runtime.showPromptOverlay = [settings = &parts.promptSettings] { return settings->showPromptOverlay(); };
  runtime.shortcutsEnabled = [settings = &parts.shortcutSettings] { return settings->shortcutsEnabled(); };
  runtime.wakeWordEnabled = [settings = &parts.voiceSettings] { return settings->wakeWordEnabled(); };
}

void handOverFlows(const Parts& parts) {
  RuntimeCoordinator& runtime = parts.runtime;
  runtime.onProactiveDictation = [router = &parts.router](const QString& text) { router->route(text, QStringLiteral("gesto")); };
  runtime.startCropHandler = [actions = &parts.actions] { actions->startFrameSelect(); };
  runtime.toggleCockpitHandler = parts.toggleCockpit;
  runtime.showCCHandler = [actions = &parts.actions] { actions->showAgentTerminal(); };
  const QPointer<CardTyping> typing(&parts.typing);
  runtime.ccSender = [typing](const QString& text, const SendDestination& destination) {
    return typing ? AgentTextSender::send(*typing, text, destination) : 0;
  };
}

void frameSelectButtons(const Parts& parts) {
  FrameSelectController* frameSelect = &parts.frameSelect;
  RuntimeCoordinator* runtime = &parts.runtime;
  SpeechRecognizer* speech = &parts.speech;
  frameSelect->onStop = [] {};
  frameSelect->onOption = [runtime](int n) { runtime->selectFrameOption(n); };
  frameSelect->onCancel = [frameSelect, runtime, speech] {
    if (!frameSelect->model().active()) return;
    // The cancelled words must not reach the next caption.
    speech->cancel();
    runtime->closeFrameSelect(QStringLiteral("cancel-all"));
  };
  frameSelect->onTypingChanged = [runtime](bool typing) { runtime->typingChanged(typing); };
}

void responseButtons(const Parts& parts) {
  RuntimeCoordinator* runtime = &parts.runtime;
  Speaker* speaker = &parts.speaker;
  parts.response.onClose = [runtime] { runtime->closeResponse(); };
  parts.response.onFollowUp = [runtime] { runtime->followUpFromResponsePanel(); };
  parts.response.onMute = [speaker] {
    if (speaker->isSpeaking()) speaker->stopSpeaking();
  };
}

void moveToAnotherDisplay(const Parts& parts) {
  // Another display: the saved panel anchors are forgotten and the panels laid out anew.
  QSettings settings;
  settings.remove(kPromptAnchor);
  parts.prompt.relayout();
  settings.remove(kFrameSelectAnchor);
  parts.frameSelect.relayoutOptions();
  parts.hud.moveToDefaultPlace();
}

QList<QMetaObject::Connection> followRuntimeSettings(const Parts& parts) {
  RuntimeCoordinator* runtime = &parts.runtime;
  AppState* state = &parts.appState;
  return {
      QObject::connect(&parts.promptSettings, &PromptSettings::showPromptOverlayChanged, runtime,
                       [runtime, state](bool shown) {
                         // Off releases every open request to the agent.
                         if (!shown) state->releaseAllToClaudeCode();
                         runtime->syncPromptOverlay();
                       }),
      QObject::connect(&parts.promptSettings, &PromptSettings::overlayDisplayIDChanged, runtime,
                       [parts] { moveToAnotherDisplay(parts); }),
      QObject::connect(&parts.voiceSettings, &VoiceSettings::wakeWordEnabledChanged, runtime,
                       [runtime] { runtime->reconcileWakeWord(); }),
      QObject::connect(&parts.shortcutSettings, &ShortcutSettings::shortcutsEnabledChanged, runtime,
                       [runtime] { runtime->shortcutsChanged(); }),
  };
}

void restoreIdleHandlers(const Parts& parts) {
  RuntimeCoordinator& runtime = parts.runtime;
  runtime.onProactiveDictation = [](const QString&) {};
  runtime.startCropHandler = [] {};
  runtime.toggleCockpitHandler = [] {};
  runtime.showCCHandler = [] {};
  runtime.ccSender = nullptr;
  parts.frameSelect.onOption = [](int) {};
  parts.frameSelect.onCancel = [] {};
  parts.frameSelect.onTypingChanged = [](bool) {};
  parts.response.onClose = [] {};
  parts.response.onFollowUp = [] {};
  parts.response.onMute = [] {};
}

}  // namespace

WiringUndo wire(Parts parts) {
  askSettings(parts);
  handOverFlows(parts);
  frameSelectButtons(parts);
  responseButtons(parts);
  return WiringUndos::disconnecting(followRuntimeSettings(parts), [parts] { restoreIdleHandlers(parts); });
}

WiringUndo start(RuntimeCoordinator& runtime, DecisionKeyInterceptor& keys) {
  // After the capture shortcut was applied without notice.
  keys.start();
  runtime.start();
  return [runtime = &runtime, keys = &keys] {
    // No key reaches the runtime once teardown begins; then the loop stops.
    runtime->onTicked = [] {};
    keys->onKey = [](DecisionKey) { return false; };
    keys->onDigitDown = [](int) { return DigitPressOutcome::ignored; };
    keys->onDigitUp = [](int, double) { return false; };
    keys->wantedKeys = [] { return KeyGrabSet{}; };
    runtime->stop();
  };
}

}  // namespace RuntimeWiring
