// The coordinator's side of the decision keys: what each key means in each situation, and the
// timed digit hold.
#include <algorithm>

#include "decisions/gesture_controller.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "interaction/view/response_overlay_controller.h"
#include "screen/view/drag_select_controller.h"
#include "screen/view/frame_select_controller.h"
#include "decisions/pending_decision.h"
#include "decisions/permission_option.h"
#include "interaction/runtime_coordinator.h"
#include "decisions/app_state.h"
#include "voice/speech_recognizer.h"

bool RuntimeCoordinator::handleDecisionKey(DecisionKey key) {
  if (parts_.picker->isOpen()) {
    if (key.kind == DecisionKey::Kind::escape) parts_.picker->cancel(QStringLiteral("esc"));
    if (key.isDigit()) parts_.picker->pickNumber(key.digit);
    return key.kind != DecisionKey::Kind::returnKey;
  }
  if (parts_.dragSelect->isActive()) {
    if (key.kind != DecisionKey::Kind::escape) return false;
    parts_.dragSelect->finish(std::nullopt);
    return true;
  }
  if (responseShowing()) {
    if (key.kind == DecisionKey::Kind::escape || (key.isDigit() && key.digit == 2)) {
      closeResponse();
      return true;
    }
    if (key.isDigit() && key.digit == 1) {
      followUpFromResponsePanel();
      return true;
    }
    return false;
  }
  if (frameSelectActive()) {
    if (parts_.frameSelect->isTyping()) return false;
    if (key.kind == DecisionKey::Kind::escape) {
      stopDictation();
      closeFrameSelect(QStringLiteral("cancel-all"));
      return true;
    }
    if (!key.isDigit() || parts_.frameSelect->phase() == FrameSelectPhase::framing) return false;
    selectFrameOption(key.digit);
    return true;
  }
  if (!promptVisible() || !frontHookConnected()) return false;
  const PendingDecision first = *front();
  switch (key.kind) {
    case DecisionKey::Kind::digit: return performDecisionDigit(key.digit);
    case DecisionKey::Kind::escape: parts_.appState->resolve(first, Decision::pass, AnswerSource::key); return true;
    case DecisionKey::Kind::returnKey: return handleReturn(first);
  }
  return false;
}

bool RuntimeCoordinator::handleReturn(const PendingDecision& first) {
  // Return belongs to the focused application for permissions and single-select questions.
  if (first.kind != PendingDecision::Kind::question) return false;
  GestureController& gestures = *parts_.gestureController;
  if (gestures.isReviewing()) {
    gestures.submitAllAnswers(first, *parts_.appState);
    return true;
  }
  const int shown = gestures.questionIndex();
  if (shown < 0 || shown >= first.questions.size() || !first.questions[shown].multiSelect) return false;
  gestures.clickQuestionConfirm(first, *parts_.appState);
  return true;
}

DigitPressOutcome RuntimeCoordinator::beginDigitPress(int digit) {
  // The send-to picker, the response panel and frame select take digits at once, without a hold.
  if (parts_.picker->isOpen() || responseShowing() || frameSelectActive())
    return handleDecisionKey(DecisionKey::digitKey(digit)) ? DigitPressOutcome::consume : DigitPressOutcome::ignored;
  if (!promptVisible() || !frontHookConnected() || !digitMapsToOption(digit, *front()))
    return DigitPressOutcome::ignored;
  startDigitHold(digit);
  return DigitPressOutcome::consume;
}

bool RuntimeCoordinator::digitMapsToOption(int digit, const PendingDecision& item) const {
  if (item.kind == PendingDecision::Kind::permission) return digit >= 1 && digit <= permissionMenu().size();
  const GestureController& gestures = *parts_.gestureController;
  if (gestures.isReviewing()) return false;
  const int shown = gestures.questionIndex();
  if (shown < 0 || shown >= item.questions.size()) return false;
  return digit >= 1 && digit <= item.questions[shown].options.size();
}

void RuntimeCoordinator::startDigitHold(int digit) {
  keyHoldTimer_.stop();
  keyHoldDigit_ = digit;
  keyHoldStartedAt_ = now();
  parts_.gestureController->setKeyHold(std::nullopt, 0);
  keyHoldTimer_.start();
  keyHoldPass();  // the first pass runs at once
}

void RuntimeCoordinator::keyHoldPass() {
  if (!keyHoldDigit_ || !keyHoldStartedAt_) {
    keyHoldTimer_.stop();
    return;
  }
  const int digit = *keyHoldDigit_;
  const double held = now() - *keyHoldStartedAt_;
  // Nothing shows for the first 0.45 s, so that a quick tap can still type the digit.
  if (held > holdShowsAfter)
    parts_.gestureController->setKeyHold(digit - 1, std::min(1.0, (held - holdShowsAfter) / holdFillsOver));
  else
    parts_.gestureController->setKeyHold(std::nullopt, 0);
  if (held >= holdFiresAfter) fireDigitHold(digit);
}

void RuntimeCoordinator::fireDigitHold(int digit) {
  keyHoldTimer_.stop();
  keyHoldDigit_.reset();
  keyHoldStartedAt_.reset();
  parts_.gestureController->setKeyHold(std::nullopt, 0);
  performDecisionDigit(digit);
}

void RuntimeCoordinator::cancelKeyHold() {
  if (!keyHoldTimer_.isActive() && !keyHoldDigit_) return;
  keyHoldTimer_.stop();
  keyHoldDigit_.reset();
  keyHoldStartedAt_.reset();
  if (parts_.gestureController) parts_.gestureController->setKeyHold(std::nullopt, 0);
}

bool RuntimeCoordinator::performDecisionDigit(int digit) {
  if (!promptVisible() || !frontHookConnected()) return false;
  const PendingDecision first = *front();
  if (first.kind == PendingDecision::Kind::question) {
    const int shown = parts_.gestureController->questionIndex();
    if (shown < 0 || shown >= first.questions.size() || digit < 1 || digit > first.questions[shown].options.size())
      return false;
    parts_.gestureController->clickQuestionOption(digit - 1, first, *parts_.appState);
    return true;
  }
  const QList<PermissionOption> menu = permissionMenu();
  if (digit < 1 || digit > menu.size()) return false;
  const Decision decision = menu[digit - 1].decision;
  // A vetoed allow uses the key up and leaves the decision pending.
  if (Decisions::resolvesAsAllow(decision) && parts_.policy && parts_.policy(first.summary)) return true;
  parts_.appState->resolve(first, decision, AnswerSource::key);
  return true;
}

KeyGrabSet RuntimeCoordinator::wantedDecisionKeys() const {
  KeyGrabSet keys;
  auto digitsUpTo = [&keys](int last) {
    for (int digit = 1; digit <= last; ++digit) keys.digits.insert(digit);
  };
  if (parts_.picker->isOpen()) {
    keys.escape = true;
    digitsUpTo(9);
    return keys;
  }
  if (parts_.dragSelect->isActive()) {
    keys.escape = true;
    return keys;
  }
  if (responseShowing()) {
    keys.escape = true;
    digitsUpTo(2);
    return keys;
  }
  if (frameSelectActive()) {
    if (parts_.frameSelect->isTyping()) return keys;
    keys.escape = true;
    if (parts_.frameSelect->phase() != FrameSelectPhase::framing) digitsUpTo(9);
    return keys;
  }
  if (!promptVisible() || !frontHookConnected()) return keys;
  const PendingDecision& first = *front();
  keys.escape = true;
  for (int digit = 1; digit <= 9; ++digit)
    if (digitMapsToOption(digit, first)) keys.digits.insert(digit);
  if (first.kind == PendingDecision::Kind::question) {
    const GestureController& gestures = *parts_.gestureController;
    const int shown = gestures.questionIndex();
    keys.returnKeys = gestures.isReviewing() ||
                      (shown >= 0 && shown < first.questions.size() && first.questions[shown].multiSelect);
  }
  return keys;
}
