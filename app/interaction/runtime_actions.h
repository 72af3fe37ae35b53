// The user's actions that start one of the runtime's flows, from the tray menu, the capture hot
// keys, the radial menu and the closed voice commands: the camera on or off, frame select, drag
// select, the hand-over of the front application's selected text, and talk. Each refuses with
// "Wait Send Response" while a reply, a capture request, frame select (or, for the capture keys,
// the drag-select panel) is under way. The capture keys and talk to the chat first pass the
// agent-token gate; with a session floating, the capture keys type what they read into it.
// Made by the composition root after the runtime, which sets the hooks below; main thread only.
#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class DragSelectController;
class FrameSelectController;
class GestureHUDController;
class HandEngine;
class HUDSettings;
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
  };
  // The floated session's input, set by the shell; without `floats` no session floats.
  struct FloatInput {
    std::function<bool()> floats;
    std::function<void(const QString&)> type;        // waits in the agent's input line, no return
    std::function<void(const QRectF&)> readRegion;   // the region's text typed into it
    std::function<void()> focus;
  };
  explicit RuntimeActions(Parts parts, QObject* parent = nullptr);

  // The agent-token gate: false after it told the user why (none set: it passes).
  std::function<bool()> tokenGatePasses;
  FloatInput floatInput;
  // A focused drawer shell's selection pasted into its parent card while the cockpit is the key
  // window: none when there is no such selection, else whether the paste worked.
  std::function<std::optional<bool>()> pasteChildSelection;
  // The agent's outside terminal comes forward (the radial menu's "Show", the prompt's locate button).
  std::function<void()> showClaudeTerminal;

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
  // "cc" talks to the cockpit's agent, anything else to the chat (behind the token gate).
  void startTalk(const QString& target);
  void showAgentTerminal();

 private:
  // A reply, a capture request or frame select under way; with `countDragSelect`, the drag panel too.
  bool busy(bool countDragSelect) const;
  bool gatePasses() const;
  bool floats() const;
  void grabIntoFloat();
  void grabIntoFrameSelect();
  void toastWaitForReply();
  void presentHUDIfShown();
  Parts parts_;
};
