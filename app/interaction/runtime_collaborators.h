// The eighteen collaborators the runtime coordinator is created with. Every pointer but
// `cockpitOverlay` and `loupe` must be set; none is replaced while the coordinator lives.
#pragma once

#include "decisions/denylist_check.h"

class AppState;
class CockpitOverlayController;
class CockpitPickerController;
class DragSelectController;
class FrameSelectController;
class GestureController;
class GestureHUDController;
class HandEngine;
class LoupeModel;
class LoupeOverlayController;
class PointerController;
class PromptOverlayController;
class RadialMenuController;
class ResponseOverlayController;
class Speaker;
class SpeechRecognizer;
class WakeWordListener;

struct RuntimeCollaborators {
  AppState* appState = nullptr;
  HandEngine* handEngine = nullptr;
  GestureController* gestureController = nullptr;
  GestureHUDController* hudController = nullptr;
  PromptOverlayController* promptOverlayController = nullptr;
  Speaker* speaker = nullptr;
  SpeechRecognizer* speechRecognizer = nullptr;
  WakeWordListener* wakeWord = nullptr;
  RadialMenuController* radialMenu = nullptr;
  PointerController* pointer = nullptr;
  FrameSelectController* frameSelect = nullptr;
  ResponseOverlayController* responseOverlay = nullptr;
  LoupeOverlayController* globalLoupe = nullptr;
  CockpitOverlayController* cockpitOverlay = nullptr;
  CockpitPickerController* picker = nullptr;
  DenylistCheck policy;
  LoupeModel* loupe = nullptr;
  DragSelectController* dragSelect = nullptr;
};
