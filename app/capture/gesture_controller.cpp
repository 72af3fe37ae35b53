#include "capture/gesture_controller.h"

#include "capture/hand_engine.h"
#include "overlay/permission_card.h"
#include "support/app_state.h"
#include "support/localization_manager.h"

GestureController::GestureController(QObject* parent) : QObject(parent) {
  holdTracker_.setParent(this);
  connect(&holdTracker_, &GestureHoldTracker::changed, this, &GestureController::changed);
}

QList<int> GestureController::answeredOptionIndices() const {
  const auto it = answers_.constFind(questionIndex_);
  if (it == answers_.constEnd() || !it->isOptions()) return {};
  return it->optionPositions();
}

void GestureController::setDraft(const QString& text) { drafts_.insert(questionIndex_, text); }

void GestureController::setKeyHold(std::optional<int> optionIndex, double progress) {
  bool any = false;
  if (optionIndex != keyHoldOptionIndex_) {
    keyHoldOptionIndex_ = optionIndex;
    any = true;
  }
  if (progress != keyHoldProgress_) {
    keyHoldProgress_ = progress;
    any = true;
  }
  if (any) Q_EMIT changed();
}

void GestureController::handleGesture(GestureKind gesture, double now, AppState& appState,
                                      const DenylistCheck& denylist) {
  if (appState.pending().isEmpty()) return;
  const PendingDecision front = appState.pending().first();
  if (appState.hookDisconnectedIDs().contains(front.id)) {
    holdTracker_.reset();
    setStatusLine(localized(QStringLiteral("Hook Disconnected Use Keyboard")));
    return;
  }
  const std::optional<GestureKind> completed = holdTracker_.update(gesture, now);
  if (!completed) return;
  const std::optional<Decision> decision = PermissionCard::decisionFor(*completed);
  if (!decision) return;
  if (Decisions::resolvesAsAllow(*decision) && denylist)
    if (const auto pattern = denylist(front.summary)) {
      setStatusLine(localizedFormat(QStringLiteral("Denylist Blocked Hold"), {*pattern}));
      return;
    }
  appState.resolve(front, *decision);
}

void GestureController::resetQuestionSession() {
  questionIndex_ = 0;
  answers_.clear();
  selections_.clear();
  drafts_.clear();
  isReviewing_ = false;
  holdTracker_.reset();
  Q_EMIT changed();
}

void GestureController::onPendingChanged(qsizetype pendingCount, HandEngine& handEngine, bool gestureShortcutsOn) {
  resetQuestionSession();
  setStatusLine(QString());
  // The camera comes on by itself for a pending decision only where gestures are switched on.
  if (pendingCount > 0 && gestureShortcutsOn && !handEngine.isRunning()) handEngine.start(true);
  if (pendingCount == 0 && handEngine.isAutomaticSession()) handEngine.stop();
}

void GestureController::setStatusLine(const QString& text) {
  if (text == statusLine_) return;
  statusLine_ = text;
  Q_EMIT changed();
}
