#include "interaction/runtime_coordinator.h"
#include "interaction/agent_reply_wait.h"

#include <algorithm>

#include "gestures/camera_permission.h"
#include "gestures/clock_seconds.h"
#include "decisions/gesture_controller.h"
#include "gestures/gesture_roi.h"
#include "gestures/hand_engine.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "gestures/view/gesture_hud_controller.h"
#include "kit/localization_manager.h"
#include "kit/widgets/keyable_panel.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "interaction/view/radial_menu_controller.h"
#include "interaction/view/response_overlay_controller.h"
#include "screen/view/frame_select_controller.h"
#include "screen/view/pointer_controller.h"
#include "decisions/pending_decision.h"
#include "decisions/app_state.h"
#include "voice/speaker.h"
#include "voice/speech_recognizer.h"
#include "voice/wake_word_listener.h"

RuntimeCoordinator::RuntimeCoordinator(const RuntimeCollaborators& parts, QObject* parent)
    : QObject(parent), parts_(parts), clock_(systemMonotonicClock()), replyWait_(std::make_unique<AgentReplyWait>()) {
  Q_ASSERT(parts_.appState && parts_.handEngine && parts_.gestureController && parts_.hudController &&
           parts_.promptOverlayController && parts_.speaker && parts_.speechRecognizer && parts_.wakeWord &&
           parts_.radialMenu && parts_.pointer && parts_.frameSelect && parts_.responseOverlay &&
           parts_.globalLoupe && parts_.picker && parts_.dragSelect);
  // Re-armed 33 ms after each tick ends, so a slow tick never queues another behind it.
  loop_.setSingleShot(true);
  loop_.setTimerType(Qt::PreciseTimer);
  connect(&loop_, &QTimer::timeout, this, [this] {
    tick();
    loop_.start(tickMs);
  });
  keyHoldTimer_.setInterval(tickMs);
  keyHoldTimer_.setTimerType(Qt::PreciseTimer);
  connect(&keyHoldTimer_, &QTimer::timeout, this, &RuntimeCoordinator::keyHoldPass);
  QPointer<RuntimeCoordinator> self(this);
  parts_.gestureController->onQuestionViewChanged = [self] {
    if (self) self->questionViewChanged();
  };
  parts_.frameSelect->now = [self] { return self ? self->now() : 0.0; };
  parts_.picker->clock = [self] { return self ? self->now() : 0.0; };
  // Every change of the pending list, as it happens: the prompt, the HUD and the speech follow it.
  connect(parts_.appState, &AppState::pendingChanged, this, &RuntimeCoordinator::pendingChanged);
  // The HUD comes and goes with the camera, whichever path started or stopped it.
  connect(parts_.handEngine, &HandEngine::runningChanged, this, &RuntimeCoordinator::cameraChanged);
}

RuntimeCoordinator::~RuntimeCoordinator() {
  stop();
  if (parts_.gestureController) parts_.gestureController->onQuestionViewChanged = nullptr;
}

double RuntimeCoordinator::now() const { return clockSeconds(*clock_); }

void RuntimeCoordinator::start() {
  if (started_) return;
  started_ = true;
  QPointer<RuntimeCoordinator> self(this);
  HandEngine* hands = parts_.handEngine;
  hands->setCameraAuthStatus(CameraPermission::statusLabel(CameraPermission::authorizationStatus()));
  hands->onAutomaticStop = [self] {
    if (self) self->parts_.hudController->hide();
  };
  PromptOverlayController* prompt = parts_.promptOverlayController;
  prompt->onStopAudio = [self] {
    if (self) self->stopSpeechNow();
  };
  prompt->onClose = [self] {
    if (self) self->dismissPromptOverlay();
  };
  prompt->onShowCC = [self] {
    if (self) self->showCCHandler();
  };
  connect(parts_.appState, &AppState::promptRequested, this, &RuntimeCoordinator::bringBackPrompt);
  parts_.hudController->onCloseCamera = [self] {
    if (!self) return;
    self->parts_.handEngine->stop();
    self->parts_.hudController->hide();
  };
  startPowerMonitor();
  loop_.start(tickMs);
}

void RuntimeCoordinator::stop() {
  loop_.stop();
  cancelKeyHold();
}

const PendingDecision* RuntimeCoordinator::front() const {
  const QList<PendingDecision>& pending = parts_.appState->pending();
  return pending.isEmpty() ? nullptr : &pending.first();
}

bool RuntimeCoordinator::frontHookConnected() const {
  const PendingDecision* first = front();
  return first && !parts_.appState->hookDisconnectedIDs().contains(first->id);
}

bool RuntimeCoordinator::responseShowing() const { return parts_.responseOverlay->isShowing(); }
bool RuntimeCoordinator::frameSelectActive() const { return parts_.frameSelect->isActive(); }
bool RuntimeCoordinator::dictating() const { return parts_.speechRecognizer->isListening(); }

bool RuntimeCoordinator::promptVisible() const {
  const KeyablePanel* panel = parts_.promptOverlayController->panel();
  return panel && panel->isVisible();
}

void RuntimeCoordinator::stopDictation() { parts_.speechRecognizer->cancel(); }

void RuntimeCoordinator::stopSpeechNow() {
  if (parts_.speaker->isSpeaking()) parts_.speaker->stopSpeaking();
}

void RuntimeCoordinator::tick() {
  const double at = now();
  if (parts_.handEngine->frameTick() != lastFrameTick_) {
    lastFrameTick_ = parts_.handEngine->frameTick();
    frameSteps(at);
  }
  cameraChanged();
  syncDictationPanel();
  dictationRelayout(at);
  if (parts_.appState->hookDisconnectedIDs().size() != lastHookDisconnectedCount_) hookDisconnectionsChanged();
  reconcileWakeWord();
  onTicked();
}

std::optional<QPointF> RuntimeCoordinator::inRegion(std::optional<QPointF> hand) const {
  if (!hand) return std::nullopt;
  return GestureROI::containsDetectorPoint(GestureROI::targetRect(), *hand) ? hand : std::nullopt;
}

void RuntimeCoordinator::frameSteps(double at) {
  HandEngine& hands = *parts_.handEngine;
  const std::optional<QPointF> inROI = inRegion(hands.handPosition());
  bool waved = waveDetector_.update(inROI, hands.rawGesture(), at);
  if (waved && dictating() && !frameSelectActive()) {
    stopDictation();
    waved = false;  // the wave is used up
  }
  if (parts_.picker->isOpen())
    pickerFrame(at);
  else if (responseShowing())
    handleResponseOverlay();
  else if (frameSelectActive())
    handleFrameSelect();
  else if (globalLoupeOn_)
    handleGlobalLoupeActive(waved);
  else if (parts_.pointer->mode() == PointerMode::cursor) {
    parts_.pointer->update(hands.handPosition(), hands.rawGesture() == GestureKind::ok,
                           hands.rawGesture() == GestureKind::circleO, waved);
    handleAppSwitchSwipe(inROI);
  } else {
    gestureDecisionBranch(waved, inROI, at);
  }
  syncHUD();
}

void RuntimeCoordinator::presentPicker(std::function<void(SendDestination)> onPick, std::function<void()> onCancel) {
  pickerWave_.reset();
  parts_.picker->present(localized(QStringLiteral("Cockpit Picker Title")), parts_.handEngine->isRunning(),
                         std::move(onPick), std::move(onCancel));
}

void RuntimeCoordinator::pickerFrame(double at) {
  const HandEngine& hands = *parts_.handEngine;
  const GestureKind raw = hands.rawGesture();
  const bool pickerWaved = pickerWave_.update(hands.handPosition(), raw, at);
  parts_.picker->update(raw == GestureKind::ok || raw == GestureKind::circleO, raw == GestureKind::circleO,
                        pickerAim(hands.handPosition()), pickerWaved, at);
}

std::optional<QPointF> RuntimeCoordinator::pickerAim(std::optional<QPointF> hand) {
  if (!hand) return std::nullopt;
  return QPointF(std::clamp((1 - hand->x() - 0.2) / 0.6, 0.0, 1.0), std::clamp((1 - hand->y() - 0.2) / 0.48, 0.0, 1.0));
}

void RuntimeCoordinator::gestureDecisionBranch(bool waved, std::optional<QPointF> inROI, double at) {
  HandEngine& hands = *parts_.handEngine;
  AppState& app = *parts_.appState;
  GestureController& gestures = *parts_.gestureController;
  if (hands.fistHandCount() >= 2) lastTwoFistAt_ = at;
  if (hands.wheelGrip()) lastWheelAt_ = at;
  tryActivateGlobalLoupe();
  tryActivateCropByTwoOk();
  tryActivateCockpitByTwoFists();

  bool wavedWithoutPending = false;
  if (waved && front()) {
    gestures.holdTracker().reset();
    app.resolve(*front(), Decision::pass, AnswerSource::gesture);
  } else if (waved) {
    wavedWithoutPending = true;
  }
  // Read again: the wave may have answered the front decision.
  const PendingDecision* first = front();
  if (first && first->kind == PendingDecision::Kind::question) {
    // A copy: an answer sent from here takes the decision off the pending list.
    const PendingDecision question = *first;
    gestures.handleQuestionGesture(hands.lastGesture(), question, app, *parts_.speechRecognizer);
  } else if (!parts_.radialMenu->isOpen()) {
    QPointer<RuntimeCoordinator> self(this);
    gestures.handleGesture(hands.lastGesture(), app, parts_.policy, [self] {
      if (self) self->startTalk(ResponseSource::cc);
    });
  }
  if ((gestures.holdTracker().holdProgress() > 0 || dictating())) stopSpeechNow();
  handleAppSwitchSwipe(inROI);

  const int okCount = hands.okHandCount();
  const GestureKind raw = hands.rawGesture();
  const bool openTrigger = !front() && hands.lastGesture() == GestureKind::ok && okCount < 2;
  const bool held = okCount < 2 && (raw == GestureKind::ok || raw == GestureKind::circleO);
  const bool confirm = okCount < 2 && raw == GestureKind::circleO;
  const bool closeRequested = okCount >= 2 || wavedWithoutPending;
  const bool consumed = parts_.radialMenu->update(openTrigger, held, confirm, hands.indexTipPosition(),
                                                  hands.handPosition(), closeRequested, at);
  if (wavedWithoutPending && !consumed && !parts_.radialMenu->isOpen()) {
    hands.stop();
    parts_.hudController->hide();
  }
}

void RuntimeCoordinator::pendingChanged() {
  const QList<PendingDecision>& pending = parts_.appState->pending();
  announcedReviewFor_.reset();
  dismissedPendingID_.reset();
  cancelKeyHold();
  if (!pending.isEmpty()) {
    parts_.radialMenu->close();
    parts_.pointer->stop();
    if (frameSelectActive()) closeFrameSelect(QStringLiteral("pending"));
  }
  parts_.gestureController->onPendingChanged(pending.size(), *parts_.handEngine, shortcutsEnabled());
  QSet<QUuid> ids;
  for (const PendingDecision& decision : parts_.appState->pending()) ids.insert(decision.id);
  parts_.speaker->keepOnly(ids);
  syncSpeechLifecycle();
  if (const PendingDecision* first = front()) {
    if (!responseShowing()) {
      if (first->kind == PendingDecision::Kind::question)
        parts_.speaker->announceQuestion(*first, 0);
      else
        parts_.speaker->announcePermission(*first);
      if (showHUD()) presentHUD();
    }
  } else {
    stopSpeechNow();
    parts_.speaker->clearAnnounced();
  }
  syncHUD();
  syncPromptOverlay();
}

void RuntimeCoordinator::cameraChanged() {
  const bool running = parts_.handEngine->isRunning();
  if (running == lastCameraRunning_) return;
  lastCameraRunning_ = running;
  if (!running) parts_.hudController->hide();
  else if (showHUD()) presentHUD();
}

void RuntimeCoordinator::dictationRelayout(double at) {
  PromptOverlayController& prompt = *parts_.promptOverlayController;
  if (dictating()) {
    // The prompt grows with the dictated answer, at most about seven times a second.
    const qsizetype length = parts_.speechRecognizer->transcript().size();
    if (promptVisible() && length != lastDictationTranscriptCount_ && at - lastDictationLayoutRefresh_ >= 0.15) {
      prompt.relayout();
      lastDictationLayoutRefresh_ = at;
      lastDictationTranscriptCount_ = length;
    }
    lastPanelDictationListening_ = true;
    return;
  }
  if (lastPanelDictationListening_) {
    if (promptVisible()) prompt.relayout();
    lastDictationTranscriptCount_ = 0;
  }
  lastPanelDictationListening_ = false;
}

void RuntimeCoordinator::hookDisconnectionsChanged() {
  const QSet<QUuid>& gone = parts_.appState->hookDisconnectedIDs();
  lastHookDisconnectedCount_ = gone.size();
  const bool allGone = std::all_of(parts_.appState->pending().begin(), parts_.appState->pending().end(),
                                   [&](const PendingDecision& decision) { return gone.contains(decision.id); });
  HandEngine& hands = *parts_.handEngine;
  if (allGone && hands.isRunning() && hands.isAutomaticSession()) hands.stop();
  syncSpeechLifecycle();
  syncHUD();
}
