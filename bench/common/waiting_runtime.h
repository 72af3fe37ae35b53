// The runtime coordinator over its real parts (prompt, gestures, hand engine, dictation) with a
// permission request waiting on the app's hook socket: what the decision benches run against.
#pragma once

#include <memory>
#include <unistd.h>

#include "catalog/session_title.h"
#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "interaction/standalone_runtime_parts.h"
#include "decisions/app_state.h"
#include "voice/speech_recognizer.h"
#include "waiting_request.h"

struct WaitingRuntime {
  AppState appState{&SessionTitle::ofRequest};
  HandEngine engine;
  GestureController gestures;
  SpeechRecognizer speech;
  PromptOverlayController prompt;
  StandaloneRuntimeParts parts;
  std::unique_ptr<RuntimeCoordinator> runtime;
  int client = -1;

  // Sends the request and builds the coordinator; false (told under `program`'s name) when the
  // request never arrived.
  bool start(const char* program) {
    client = awaitWaitingRequest(appState, program);
    if (client < 0) return false;
    runtime = parts.make(&appState, &engine, &gestures, &speech, {}, nullptr, &prompt);
    return true;
  }
  ~WaitingRuntime() {
    runtime.reset();
    if (client >= 0) ::close(client);
  }
};
