// The coordinator's rules that keep the prompt, the camera HUD, dictation and the wake word in
// step with the pending decisions, and the camera with sleep and lock.
#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "gestures/view/gesture_hud_controller.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "screen/view/frame_select_controller.h"
#include "decisions/pending_decision.h"
#include "interaction/runtime_coordinator.h"
#include "decisions/app_state.h"
#include "voice/speaker.h"
#include "voice/speech_recognizer.h"
#include "voice/wake_word_listener.h"

namespace {

QString suspendLabel(PowerSuspendMonitor::Reason reason) {
  switch (reason) {
    case PowerSuspendMonitor::Reason::displaySleep: return QStringLiteral("display-sleep");
    case PowerSuspendMonitor::Reason::screenLock: return QStringLiteral("lock");
    case PowerSuspendMonitor::Reason::systemSleep: break;
  }
  return QStringLiteral("sleep");
}

}  // namespace

void RuntimeCoordinator::syncPromptOverlay() {
  PromptOverlayController& prompt = *parts_.promptOverlayController;
  const PendingDecision* first = front();
  if (responseShowing() || frameSelectActive() || !showPromptOverlay() || !first || first->id == dismissedPendingID_) {
    prompt.hide();
    return;
  }
  prompt.show(parts_.appState, parts_.handEngine, parts_.gestureController, parts_.speechRecognizer, parts_.policy);
}

void RuntimeCoordinator::presentFrontPending() {
  syncPromptOverlay();
  const PendingDecision* first = front();
  if (!first) return;
  if (first->kind == PendingDecision::Kind::question)
    parts_.speaker->announceQuestion(*first, 0);
  else
    parts_.speaker->announcePermission(*first);
  if (showHUD()) presentHUD();
}

void RuntimeCoordinator::dismissPromptOverlay() {
  stopSpeechNow();
  if (dictating()) {
    stopDictation();  // the close only ends the dictation
    return;
  }
  const PendingDecision* first = front();
  if (!first) {
    parts_.promptOverlayController->hide();
    return;
  }
  if (first->kind == PendingDecision::Kind::question) {
    parts_.appState->resolve(*first, Decision::pass);
    return;
  }
  // The permission stays pending; the prompt stays hidden for it until the decisions change.
  dismissedPendingID_ = first->id;
  parts_.promptOverlayController->hide();
  HandEngine& hands = *parts_.handEngine;
  if (hands.isRunning() && hands.isAutomaticSession()) {
    hands.stop();
    parts_.hudController->hide();
  }
}

void RuntimeCoordinator::bringBackPrompt() {
  dismissedPendingID_.reset();
  syncPromptOverlay();
}

void RuntimeCoordinator::presentHUD() {
  // The HUD shows what the camera sees: with the camera off it would only cover the screen, and
  // stay on top after the decision it came with.
  if (!parts_.handEngine->isRunning()) {
    parts_.hudController->hide();
    return;
  }
  parts_.hudController->show(parts_.handEngine, parts_.gestureController, front() != nullptr,
                             !front() || frontHookConnected());
}

void RuntimeCoordinator::syncHUD() {
  // Refreshes a visible HUD; never opens one.
  if (showHUD() && parts_.hudController->isPanelVisible()) presentHUD();
}

void RuntimeCoordinator::questionViewChanged() {
  QPointer<RuntimeCoordinator> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->promptVisible()) self->parts_.promptOverlayController->relayout();
  });
  const PendingDecision* first = front();
  if (!first || first->kind != PendingDecision::Kind::question) return;
  GestureController& gestures = *parts_.gestureController;
  if (gestures.isReviewing()) {
    if (announcedReviewFor_ != first->id) parts_.speaker->announceReview(*first);
    announcedReviewFor_ = first->id;
  } else {
    parts_.speaker->announceQuestion(*first, gestures.questionIndex());
  }
}

void RuntimeCoordinator::reconcileWakeWord() {
  const PendingDecision* first = front();
  const bool questionInFront = first && first->kind == PendingDecision::Kind::question;
  parts_.wakeWord->setActive(wakeWordEnabled() && !parts_.speechRecognizer->isBusy() && !questionInFront);
}

void RuntimeCoordinator::syncSpeechLifecycle() {
  if (!dictating() || frameSelectActive()) return;
  const PendingDecision* first = front();
  if (first && first->kind == PendingDecision::Kind::question && frontHookConnected()) return;
  stopDictation();
}

void RuntimeCoordinator::syncDictationPanel() {
  // The caption follows dictation only while frame select transcribes.
  if (!frameSelectActive() || parts_.frameSelect->phase() != FrameSelectPhase::transcribing) return;
  FrameSelectModel& model = parts_.frameSelect->model();
  model.setListening(dictating());
  if (dictating() && !model.typing() && model.caption() != parts_.speechRecognizer->transcript()) {
    model.setCaption(parts_.speechRecognizer->transcript());
    parts_.frameSelect->scheduleRelayoutOptions();
  }
  cropSttWasListening_ = dictating();
}

void RuntimeCoordinator::typingChanged(bool typing) {
  if (typing && dictating()) parts_.speechRecognizer->stop();
}

void RuntimeCoordinator::shortcutsChanged() {
  HandEngine& hands = *parts_.handEngine;
  if (shortcutsEnabled()) {
    if (!hands.isRunning()) hands.start(false);
    return;
  }
  // An automatic session started for a pending decision is left to end by itself.
  if (!front() && hands.isRunning() && !hands.isAutomaticSession()) hands.stop();
}

void RuntimeCoordinator::startFromShortcut(std::optional<QRectF> rect, std::optional<QString> text) {
  if (responseShowing() || cropRequestInFlight_ || frameSelectActive() || parts_.picker->isOpen()) return;
  parts_.frameSelect->startConfirmed(rect, text);
}

void RuntimeCoordinator::startPowerMonitor() {
  QPointer<RuntimeCoordinator> self(this);
  powerMonitor_.onSuspend = [self](PowerSuspendMonitor::Reason reason) {
    if (!self) return;
    self->parts_.handEngine->suspend(suspendLabel(reason));
    self->parts_.hudController->hide();
  };
  powerMonitor_.onResume = [self](PowerSuspendMonitor::Reason reason) {
    if (self && self->parts_.handEngine->resume(suspendLabel(reason)) && self->showHUD()) self->presentHUD();
  };
  powerMonitor_.start();
}

