#include "support/runtime/runtime_coordinator.h"

#include "capture/gesture_controller.h"
#include "capture/hand_engine.h"
#include "overlay/prompt/keyable_panel.h"
#include "overlay/prompt/prompt_overlay_controller.h"
#include "overlay/prompt/prompt_overlay_view.h"
#include "protocol/permission_option.h"
#include "support/kit/debug_log.h"
#include "support/shell/app_state.h"
#include "support/screen/loupe_model.h"
#include "voice/speech_recognizer.h"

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
  if (gestureController_) {
    QPointer<RuntimeCoordinator> self(this);
    gestureController_->onQuestionViewChanged = [self] { if (self) self->questionViewChanged(); };
  }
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
  // With nothing pending a held shaka opens a voice conversation; that flow comes with voice.
  if ((pending.isEmpty() || pending.first().kind == PendingDecision::Kind::permission) && gestureController_ &&
      handEngine_)
    gestureController_->handleGesture(handEngine_->lastGesture(), *appState_, policy_, [] {
      DebugLog::event(QStringLiteral("proactive_voice_gesture"));
    });
  remeasureWhileDictating();
}

void RuntimeCoordinator::remeasureWhileDictating() {
  const bool listening = speechRecognizer_ && speechRecognizer_->isListening();
  if (!prompt_ || !promptVisible()) {
    wasListening_ = listening;
    return;
  }
  if (listening) {
    const qsizetype length = speechRecognizer_->transcript().size();
    const qint64 now = clock_.elapsed();
    if (length != measuredTranscriptLength_ && now - lastDictationMeasureMs_ >= 150) {
      measuredTranscriptLength_ = length;
      lastDictationMeasureMs_ = now;
      prompt_->relayout();
    }
  } else if (wasListening_) {
    measuredTranscriptLength_ = -1;
    prompt_->relayout();
  }
  wasListening_ = listening;
}

void RuntimeCoordinator::questionViewChanged() {
  // The card's height changes with the question shown; measure once the view has redrawn.
  QPointer<RuntimeCoordinator> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->prompt_ && self->promptVisible()) self->prompt_->relayout();
  });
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
  if (!digitNamesOption(appState_->pending().first(), digit)) return false;
  heldDigit_ = digit;
  heldFor_.start();
  digitTimer_.start();
  return true;
}

bool RuntimeCoordinator::digitNamesOption(const PendingDecision& front, int digit) const {
  if (digit < 1) return false;
  if (front.kind == PendingDecision::Kind::permission) return digit <= permissionMenu().size();
  if (!gestureController_ || gestureController_->isReviewing()) return false;
  const int shown = gestureController_->questionIndex();
  if (shown < 0 || shown >= front.questions.size()) return false;
  return digit <= front.questions[shown].options.size();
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
    fireDigitHold(digit);
    return;
  }
  if (held >= holdShowsAfterMs && gestureController_)
    gestureController_->setKeyHold(*heldDigit_ - 1, std::min(1.0, (held - holdShowsAfterMs) / 1500.0));
}

void RuntimeCoordinator::fireDigitHold(int digit) {
  if (!appState_ || appState_->pending().isEmpty()) return;
  const PendingDecision front = appState_->pending().first();
  if (front.kind == PendingDecision::Kind::permission) {
    performDecisionDigit(digit);
    return;
  }
  if (gestureController_) gestureController_->clickQuestionOption(digit - 1, front, *appState_);
}

bool RuntimeCoordinator::performDecisionDigit(int digit) {
  if (!appState_ || !frontConnected()) return false;
  const PendingDecision front = appState_->pending().first();
  if (front.kind != PendingDecision::Kind::permission) return false;
  const QList<PermissionOption> menu = permissionMenu();
  if (digit < 1 || digit > menu.size()) return false;
  const Decision decision = menu[digit - 1].decision;
  if (Decisions::resolvesAsAllow(decision) && policy_ && policy_(front.summary)) return true;
  appState_->resolve(front, decision, AnswerSource::key);
  return true;
}

bool RuntimeCoordinator::handleDecisionKey(DecisionKey key) {
  if ((answerPanelVisible && answerPanelVisible()) || (frameSelectActive && frameSelectActive())) return false;
  if (!promptVisible() || !frontConnected()) return false;
  const PendingDecision front = appState_->pending().first();
  if (key == DecisionKey::escape) {
    appState_->resolve(front, Decision::pass, AnswerSource::key);
    return true;
  }
  return handleReturn(front);
}

bool RuntimeCoordinator::handleReturn(const PendingDecision& front) {
  // Return belongs to the focused application for permissions and single-select questions.
  if (front.kind != PendingDecision::Kind::question || !gestureController_) return false;
  if (gestureController_->isReviewing()) {
    gestureController_->submitAllAnswers(front, *appState_);
    return true;
  }
  const int shown = gestureController_->questionIndex();
  if (shown < 0 || shown >= front.questions.size() || !front.questions[shown].multiSelect) return false;
  // Consumed even with nothing ticked, so that the answer field never sends instead.
  gestureController_->clickQuestionConfirm(front, *appState_);
  return true;
}
