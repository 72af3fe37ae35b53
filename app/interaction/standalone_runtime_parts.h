// The coordinator's collaborators that a program other than the app (a tool, a bench, a test)
// does not look into, owned together, and the coordinator built over them with the parts the
// program does provide.
#pragma once

#include <memory>

#include "cockpit/view/cockpit_picker_controller.h"
#include "gestures/view/gesture_hud_controller.h"
#include "interaction/view/radial_menu_controller.h"
#include "interaction/view/response_overlay_controller.h"
#include "screen/view/drag_select_controller.h"
#include "screen/view/frame_select_controller.h"
#include "screen/view/loupe_overlay_controller.h"
#include "screen/view/pointer_controller.h"
#include "interaction/runtime_coordinator.h"
#include "voice/speaker.h"
#include "voice/wake_word_listener.h"

struct StandaloneRuntimeParts {
  GestureHUDController hud;
  Speaker speaker;
  WakeWordListener wakeWord;
  RadialMenuController radialMenu;
  PointerController pointer;
  FrameSelectController frameSelect;
  ResponseOverlayController responseOverlay;
  LoupeOverlayController globalLoupe;
  CockpitPickerController picker;
  DragSelectController dragSelect;

  std::unique_ptr<RuntimeCoordinator> make(AppState* app, HandEngine* hands, GestureController* gestures,
                                           SpeechRecognizer* speech, DenylistCheck policy, LoupeModel* loupe,
                                           PromptOverlayController* prompt) {
    return std::make_unique<RuntimeCoordinator>(RuntimeCollaborators{
        app, hands, gestures, &hud, prompt, &speaker, speech, &wakeWord, &radialMenu, &pointer, &frameSelect,
        &responseOverlay, &globalLoupe, nullptr, &picker, std::move(policy), loupe, &dragSelect});
  }
};
