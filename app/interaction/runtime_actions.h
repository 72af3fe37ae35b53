// The user's actions that start one of the runtime's flows, from the tray menu, the capture hot
// keys, the radial menu and the closed voice commands: the camera on or off, frame select, drag
// select, the hand-over of the front application's selected text, talk, and bringing the front
// decision's agent card forward. Each refuses with a toast while a reply or a send is under way.
// Made by the composition root after the runtime; main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class AppState;
class CockpitOverlayController;
class DragSelectController;
class FrameSelectController;
class GestureHUDController;
class HandEngine;
class HUDSettings;
class LiveMatching;
class ResponseOverlayController;
class RuntimeCoordinator;

class RuntimeActions : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    RuntimeCoordinator& runtime;
    HandEngine& hands;
    GestureHUDController& hud;
    HUDSettings& hudSettings;
    FrameSelectController& frameSelect;
    DragSelectController& dragSelect;
    ResponseOverlayController& response;
    AppState& appState;
    CockpitOverlayController& cockpit;
    LiveMatching& live;
    std::function<void()> openCockpit;
  };
  explicit RuntimeActions(Parts parts, QObject* parent = nullptr);

  // A running camera stops (and the HUD hides), else a manual capture starts.
  void toggleCamera();
  // The closed voice commands: each returns its confirmation.
  QString stopCameraByVoice();
  QString startGesturesByVoice();
  // Two OK hands (or the menu) open frame select for framing.
  void startFrameSelect();
  // The capture hot keys: a dragged rectangle opens frame select's options card on it; the
  // selected text goes to the runtime's shortcut start.
  void startDragSelect();
  void startSelectionGrab();
  // "cc" talks to the cockpit's agent, anything else to the chat.
  void startTalk(const QString& target);
  // The card whose agent asked the front decision, in the cockpit, or a toast that there is none.
  void showAgentTerminal();

 private:
  void toastWaitForReply();
  void presentHUDIfShown();
  Parts parts_;
};
