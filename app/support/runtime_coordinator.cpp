#include "support/runtime_coordinator.h"

#include "capture/gesture_controller.h"
#include "capture/hand_engine.h"
#include "overlay/keyable_panel.h"
#include "overlay/prompt_overlay_controller.h"
#include "overlay/prompt_overlay_view.h"
#include "protocol/permission_option.h"
#include "support/app_state.h"
#include "support/loupe_model.h"
#include "support/speech_recognizer.h"

RuntimeCoordinator::RuntimeCoordinator(AppState* appState, HandEngine* handEngine,
                                       GestureController* gestureController, SpeechRecognizer* speechRecognizer,
                                       DenylistCheck policy, LoupeModel* loupe, PromptOverlayController* prompt,
                                       QObject* parent)
    : QObject(parent), appState_(appState), handEngine_(handEngine), gestureController_(gestureController),
      speechRecognizer_(speechRecognizer), policy_(std::move(policy)), loupe_(loupe), prompt_(prompt) {
  loop_.setInterval(tickMs);
  connect(&loop_, &QTimer::timeout, this, &RuntimeCoordinator::tick);
  digitTimer_.setInterval(tickMs);
  connect(&digitTimer_, &QTimer::timeout, this, &RuntimeCoordinator::digitTick);
}

void RuntimeCoordinator::start() {
  if (prompt_) {
    QPointer<RuntimeCoordinator> self(this);
    prompt_->onStopAudio = [self] { if (self && self->stopSpeaking) self->stopSpeaking(); };
    prompt_->onClose = [self] { if (self) self->dismissPromptOverlay(); };
    prompt_->onShowCC = [self] { if (self && self->showAgentHandler) self->showAgentHandler(); };
  }
  clock_.start();
  loop_.start();
  tick();
}

void RuntimeCoordinator::stop() {
  loop_.stop();
  cancelKeyHold();
}

bool RuntimeCoordinator::promptVisible() const {
  return prompt_ && prompt_->panel() && prompt_->panel()->isVisible();
}

bool RuntimeCoordinator::frontConnected() const {
  if (!appState_ || appState_->pending().isEmpty()) return false;
  return !appState_->hookDisconnectedIDs().contains(appState_->pending().first().id);
}

void RuntimeCoordinator::tick() {
  if (!appState_) return;
  const QList<PendingDecision>& pending = appState_->pending();
  const std::optional<QUuid> front = pending.isEmpty() ? std::nullopt : std::optional<QUuid>(pending.first().id);
  if (front != lastFront_ || pending.size() != lastCount_) {
    lastFront_ = front;
    lastCount_ = pending.size();
    cancelKeyHold();
    if (front != dismissedId_) dismissedId_.reset();
    if (gestureController_ && handEngine_)
      gestureController_->onPendingChanged(pending.size(), *handEngine_, gestureShortcutsOn && gestureShortcutsOn());
    syncPromptOverlay();
  }
  if (!pending.isEmpty() && pending.first().kind == PendingDecision::Kind::permission && gestureController_ &&
      handEngine_)
    gestureController_->handleGesture(handEngine_->lastGesture(), clock_.elapsed() / 1000.0, *appState_, policy_);
}

void RuntimeCoordinator::syncPromptOverlay() {
  if (!prompt_ || !appState_) return;
  const bool wanted = !(answerPanelVisible && answerPanelVisible()) && !(frameSelectActive && frameSelectActive()) &&
                      (!showPromptOverlay || showPromptOverlay()) && !appState_->pending().isEmpty() &&
                      appState_->pending().first().id != dismissedId_;
  if (wanted)
    prompt_->show(appState_, handEngine_, gestureController_, speechRecognizer_, policy_, loupe_);
  else
    prompt_->hide();
}

void RuntimeCoordinator::dismissPromptOverlay() {
  if (stopSpeaking) stopSpeaking();
  if (speechRecognizer_ && speechRecognizer_->isListening()) {
    speechRecognizer_->clearTranscript();
    speechRecognizer_->stop();
    return;
  }
  if (!appState_ || appState_->pending().isEmpty()) {
    if (prompt_) prompt_->hide();
    return;
  }
  const PendingDecision front = appState_->pending().first();
  if (front.kind == PendingDecision::Kind::question) {
    appState_->resolve(front, Decision::pass);
    return;
  }
  dismissedId_ = front.id;
  if (prompt_) prompt_->hide();
  if (handEngine_ && handEngine_->isAutomaticSession()) handEngine_->stop();
}

bool RuntimeCoordinator::beginDigitPress(int digit) {
  if ((answerPanelVisible && answerPanelVisible()) || (frameSelectActive && frameSelectActive()))
    return false;  // those surfaces take digits through their own key handling
  if (!promptVisible() || !frontConnected()) return false;
  const PendingDecision& front = appState_->pending().first();
  if (front.kind != PendingDecision::Kind::permission) return false;  // question digits come with the question card
  if (digit < 1 || digit > permissionMenu().size()) return false;
  heldDigit_ = digit;
  heldFor_.start();
  digitTimer_.start();
  return true;
}

bool RuntimeCoordinator::endDigitPress(int digit) {
  if (heldDigit_ != digit) return false;
  const bool early = heldFor_.elapsed() < holdShowsAfterMs;
  cancelKeyHold();
  return early;
}

void RuntimeCoordinator::cancelKeyHold() {
  heldDigit_.reset();
  digitTimer_.stop();
  if (gestureController_) gestureController_->setKeyHold(std::nullopt, 0);
}

void RuntimeCoordinator::digitTick() {
  if (!heldDigit_) return;
  const qint64 held = heldFor_.elapsed();
  if (held >= holdFiresAfterMs) {
    const int digit = *heldDigit_;
    cancelKeyHold();
    performDecisionDigit(digit);
    return;
  }
  if (held >= holdShowsAfterMs && gestureController_)
    gestureController_->setKeyHold(*heldDigit_ - 1, std::min(1.0, (held - holdShowsAfterMs) / 1500.0));
}

bool RuntimeCoordinator::performDecisionDigit(int digit) {
  if (!appState_ || !frontConnected()) return false;
  const PendingDecision front = appState_->pending().first();
  if (front.kind != PendingDecision::Kind::permission) return false;
  const QList<PermissionOption> menu = permissionMenu();
  if (digit < 1 || digit > menu.size()) return false;
  const Decision decision = menu[digit - 1].decision;
  if (Decisions::resolvesAsAllow(decision) && policy_ && policy_(front.summary)) return true;
  appState_->resolve(front, decision);
  return true;
}

bool RuntimeCoordinator::handleDecisionKey(DecisionKey key) {
  if (key != DecisionKey::escape) return false;
  if ((answerPanelVisible && answerPanelVisible()) || (frameSelectActive && frameSelectActive())) return false;
  if (!promptVisible() || !frontConnected()) return false;
  appState_->resolve(appState_->pending().first(), Decision::pass);
  return true;
}
