#include "shell/actions/shell_actions.h"

#include <QPointer>

#include "bridge/launch/channel_manager.h"
#include "card/view/session_float_controller.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_typing.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/finish_notices.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_window.h"
#include "decisions/app_state.h"
#include "interaction/runtime_actions.h"
#include "interaction/runtime_coordinator.h"
#include "live/session_pipeline.h"
#include "platform/x11/x11_active_window.h"
#include "platform/x11/x11_window_owners.h"
#include "report/session_activity_recorder.h"
#include "screen/capture_service.h"
#include "shell/actions/agent_commands.h"
#include "shell/actions/float_input.h"
#include "shell/actions/outside_terminal_notices.h"
#include "shell/actions/stop_reaction.h"
#include "shell/actions/token_gate.h"
#include "voice/speaker.h"

ShellActions::ShellActions(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
  makeCommands();
  makeNotices();
  makeStopReaction();
  makeFloatInput();
}

ShellActions::~ShellActions() = default;

void ShellActions::makeCommands() {
  CardTyping* typing = &parts_.typing;
  RuntimeCoordinator* runtime = &parts_.runtime;
  Speaker* speaker = &parts_.speaker;
  commands_ = std::make_unique<AgentCommands>(AgentCommands::Seams{
      [runtime](std::function<void(SendDestination)> onPick) { runtime->chooseDestination(std::move(onPick)); },
      [typing](const SendDestination& destination) { return typing->resolve(destination); },
      [typing](const QUuid& card) { return !typing->shellTargets({card}).isEmpty(); },
      {},
      [speaker] { return speaker->isEnabled; },
      [speaker](const QString& text) { speaker->say(text); }});
}

void ShellActions::makeNotices() {
  ChannelManager* channel = &parts_.channel;
  notices_ = std::make_unique<OutsideTerminalNotices>(OutsideTerminalNotices::Seams{
      [channel](OutsideTerminalNotices::PidAnswer done) { channel->terminalAppPid(std::move(done)); },
      [] { return X11ActiveWindow::frontmostPid(); }, [](qint32 pid) { return X11WindowOwners::activate(pid); },
      [channel] { return channel->sessionName(); }});
}

void ShellActions::makeStopReaction() {
  RuntimeCoordinator* runtime = &parts_.runtime;
  OutsideTerminalNotices* notices = notices_.get();
  SessionPipeline* pipeline = &parts_.pipeline;
  FinishNotices* finish = &parts_.finishNotices;
  CacheBars* bars = &parts_.cacheBars;
  const QPointer<SessionActivityRecorder> activity(&parts_.activity);
  stop_ = std::make_unique<StopReaction>(StopReaction::Steps{
      [runtime](const StopInfo& info, std::function<void()> fallback) { runtime->handleCCResponse(info, std::move(fallback)); },
      [notices] { notices->notifyCCStopped(); },
      [pipeline](const QString& sessionId, const std::optional<QString>& path) { pipeline->handleStop(sessionId, path); },
      [finish](const QString& sessionId, const QString& path) { finish->agentFinished(sessionId, path); },
      [bars](const QString& sessionId, const QString& path) { bars->armCacheBarFromTranscript(sessionId, path); },
      [activity](const QString& sessionId) {
        if (activity) activity->noteStopped(sessionId);
      }});
}

void ShellActions::makeFloatInput() {
  CockpitOverlayController* cockpit = &parts_.cockpit;
  CockpitLayoutState* layout = &parts_.layout;
  CardTyping* typing = &parts_.typing;
  auto existingFloat = parts_.existingFloat;
  auto sessionFloat = parts_.sessionFloat;
  floatInput_ = std::make_unique<FloatInput>(FloatInput::Seams{
      [layout] { return layout->floatedSessionId(); },
      [typing](const QUuid& card) { return typing->target(card); },
      [sessionFloat] {
        if (SessionFloatController* controller = sessionFloat()) controller->focusTerminal();
      },
      [cockpit, existingFloat] {
        QSet<quint64> keep;
        if (QWidget* window = cockpit->window(); window && window->isVisible()) keep.insert(quint64(window->winId()));
        if (SessionFloatController* controller = existingFloat(); controller && controller->panel())
          keep.insert(quint64(controller->panel()->winId()));
        return keep;
      },
      CaptureService::captureRegion, CaptureService::ocr, {}});
}

void ShellActions::installShortcutHooks() {
  RuntimeActions& actions = parts_.actions;
  actions.tokenGatePasses = [] { return TokenGate::passes(TokenGate::real()); };
  FloatInput* input = floatInput_.get();
  actions.floatInput = {[input] { return input->floats(); }, [input](const QString& text) { input->type(text); },
                        [input](const QRectF& rect) { input->readRegion(rect); }, [input] { input->focus(); }};
  CockpitOverlayController* cockpit = &parts_.cockpit;
  CardDrawers* drawers = &parts_.drawers;
  actions.pasteChildSelection = [cockpit, drawers]() -> std::optional<bool> {
    if (!cockpit->isKeyWindowVisible() || !drawers->childTerminalSelectionForPaste()) return std::nullopt;
    return drawers->pasteChildSelectionToParent();
  };
  actions.showClaudeTerminal = [notices = notices_.get()] { notices->showClaudeTerminal(); };
}

WiringUndo ShellActions::wire() {
  installShortcutHooks();
  AppState& state = parts_.appState;
  state.onStop = [stop = stop_.get()](const StopInfo& info) { stop->onStop(info); };
  state.onReleasedToClaudeCode = [notices = notices_.get()](const PendingDecision& decision) {
    notices->notifyReleasedUnseen(decision);
  };
  return [state = QPointer<AppState>(&state), actions = QPointer<RuntimeActions>(&parts_.actions)] {
    if (state) {
      state->onStop = nullptr;
      state->onReleasedToClaudeCode = nullptr;
    }
    if (!actions) return;
    actions->tokenGatePasses = nullptr;
    actions->floatInput = {};
    actions->pasteChildSelection = nullptr;
    actions->showClaudeTerminal = nullptr;
  };
}

void ShellActions::injectCommand(const QString& command, const QString& label, bool confirm) {
  commands_->injectCommand(command, label, confirm);
}

void ShellActions::setMode(PermissionMode mode) { commands_->setMode(mode); }

void ShellActions::showClaudeTerminal() { notices_->showClaudeTerminal(); }
