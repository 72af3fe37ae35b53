// The composition root's actions that join several features: the radial menu's agent commands, the
// reaction to an agent's Stop, the notices about an agent in an outside terminal (and bringing that
// terminal forward), the capture keys' agent-token gate and their way into the session float, and
// the megaphone-settings opener. Made once by the composition root after the objects it joins;
// wire() installs its handlers on them and its undo takes them off again. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "interaction/permission_mode.h"
#include "kit/wiring_undo.h"

class AgentCommands;
class AppState;
class CacheBars;
class CardDrawers;
class CardTyping;
class CockpitLayoutState;
class FinishNotices;
class ChannelManager;
class CockpitOverlayController;
class FloatInput;
class OutsideTerminalNotices;
class RuntimeActions;
class RuntimeCoordinator;
class SessionActivityRecorder;
class SessionFloatController;
class SessionPipeline;
class Speaker;
class StopReaction;

class ShellActions : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    CockpitOverlayController& cockpit;
    // The cockpit store's parts the actions read and type through.
    CardTyping& typing;
    CockpitLayoutState& layout;
    CardDrawers& drawers;
    FinishNotices& finishNotices;
    CacheBars& cacheBars;
    RuntimeCoordinator& runtime;
    RuntimeActions& actions;
    AppState& appState;
    SessionPipeline& pipeline;
    SessionActivityRecorder& activity;
    ChannelManager& channel;
    Speaker& speaker;
    // The session float when it was made (never makes it), and made on first use.
    std::function<SessionFloatController*()> existingFloat;
    std::function<SessionFloatController*()> sessionFloat;
  };

  explicit ShellActions(Parts parts, QObject* parent = nullptr);
  ~ShellActions() override;

  WiringUndo wire();

  void injectCommand(const QString& command, const QString& label, bool confirm);
  void setMode(PermissionMode mode);
  void showClaudeTerminal();

  AgentCommands& commands() const { return *commands_; }
  OutsideTerminalNotices& terminalNotices() const { return *notices_; }
  StopReaction& stopReaction() const { return *stop_; }
  FloatInput& floatInput() const { return *floatInput_; }

 private:
  void makeCommands();
  void makeNotices();
  void makeStopReaction();
  void makeFloatInput();
  void installShortcutHooks();

  Parts parts_;
  std::unique_ptr<AgentCommands> commands_;
  std::unique_ptr<OutsideTerminalNotices> notices_;
  std::unique_ptr<StopReaction> stop_;
  std::unique_ptr<FloatInput> floatInput_;
};
