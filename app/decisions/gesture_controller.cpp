#include "decisions/gesture_controller.h"

#include <algorithm>

#include "gestures/hand_engine.h"
#include "decisions/app_state.h"
#include "kit/localization_manager.h"

GestureController::GestureController(QObject* parent)
    : QObject(parent), statusMessage_(localized(QStringLiteral("Awaiting Permission"))) {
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

std::optional<Decision> GestureController::decisionFor(GestureKind gesture) {
  switch (gesture) {
    case GestureKind::thumbsUp:
    case GestureKind::one: return Decision::allow;
    case GestureKind::two: return Decision::allowAlways;
    case GestureKind::thumbsDown:
    case GestureKind::three: return Decision::deny;
    case GestureKind::four: return Decision::pass;
    default: return std::nullopt;
  }
}

void GestureController::handleGesture(GestureKind gesture, AppState& appState, const DenylistCheck& denylist,
                                      const std::function<void()>& onProactiveOpen) {
  const double now = clockSeconds(*clock_);
  if (appState.pending().isEmpty()) {
    handleProactiveGesture(gesture, now, onProactiveOpen);
    return;
  }
  const PendingDecision front = appState.pending().first();
  if (appState.hookDisconnectedIDs().contains(front.id)) {
    holdTracker_.reset();
    setStatusMessage(localized(QStringLiteral("Hook Disconnected Use Keyboard")));
    return;
  }
  const std::optional<GestureKind> fired = holdTracker_.updateForPermission(gesture, now);
  if (!fired) {
    showPermissionHold(gesture);
    return;
  }
  const std::optional<Decision> decision = decisionFor(*fired);
  if (!decision) return;
  if (Decisions::resolvesAsAllow(*decision) && denylist)
    if (const auto pattern = denylist(front.summary)) {
      setStatusMessage(localizedFormat(QStringLiteral("Denylist Blocked Hold"), {*pattern}));
      holdTracker_.reset();
      return;
    }
  appState.resolve(front, *decision, AnswerSource::gesture);
  setStatusMessage(GestureKinds::rawValue(*fired) + QStringLiteral(" \u2192 ") + Decisions::rawValue(*decision));
  holdTracker_.reset();
}

void GestureController::showPermissionHold(GestureKind gesture) {
  const GestureKind held = holdTracker_.holdingGesture();
  if (holdTracker_.holdProgress() > 0) {
    const int percent = static_cast<int>(holdTracker_.holdProgress() * 100);
    setStatusMessage(localizedFormat(QStringLiteral("Hold Gesture Progress"),
                                     {GestureKinds::rawValue(held), GestureKinds::permissionLabel(held),
                                      QString::number(percent)}));
  } else if (decisionFor(gesture)) {
    setStatusMessage(localizedFormat(QStringLiteral("Gesture Hold Two Seconds"),
                                     {GestureKinds::rawValue(gesture), GestureKinds::permissionLabel(gesture)}));
  } else if (gesture == GestureKind::none) {
    setStatusMessage(localized(QStringLiteral("Permission Decision Options")));
  } else {
    setStatusMessage(localizedFormat(QStringLiteral("Gesture Not Recognized"), {GestureKinds::rawValue(gesture)}));
  }
}

void GestureController::handleProactiveGesture(GestureKind gesture, double now,
                                               const std::function<void()>& onProactiveOpen) {
  const auto onlyShaka = [](GestureKind kind) { return kind == GestureKind::shaka; };
  if (holdTracker_.updateHolding(gesture, now, onlyShaka)) {
    if (onProactiveOpen) onProactiveOpen();
    return;
  }
  if (holdTracker_.holdProgress() > 0 && holdTracker_.holdingGesture() == GestureKind::shaka)
    setStatusMessage(localizedFormat(QStringLiteral("Open CC Voice Progress"),
                                     {QString::number(static_cast<int>(holdTracker_.holdProgress() * 100))}));
  else
    setStatusMessage(localized(QStringLiteral("No Pending Voice Panel")));
}

bool GestureController::questionGuardsPass(const PendingDecision& d, const AppState& appState) const {
  return !appState.hookDisconnectedIDs().contains(d.id) && !isReviewing_ && questionIndex_ >= 0 &&
         questionIndex_ < d.questions.size();
}

void GestureController::clickQuestionOption(int option, const PendingDecision& d, AppState& appState) {
  if (!questionGuardsPass(d, appState)) return;
  const DecisionQuestion& q = d.questions[questionIndex_];
  if (option < 0 || option >= q.options.size()) return;
  if (!q.multiSelect) {
    recordAnswer(QuestionAnswer::options({option}), questionIndex_, d, appState);
    return;
  }
  toggleSelection(option);
}

bool GestureController::toggleSelection(int option) {
  QSet<int>& ticked = selections_[questionIndex_];
  const bool nowTicked = !ticked.remove(option);
  if (nowTicked) ticked.insert(option);
  Q_EMIT changed();
  return nowTicked;
}

void GestureController::clickQuestionConfirm(const PendingDecision& d, AppState& appState) {
  if (!questionGuardsPass(d, appState)) return;
  if (!d.questions[questionIndex_].multiSelect) return;
  const QSet<int> ticked = selections_.value(questionIndex_);
  if (ticked.isEmpty()) return;
  QList<int> positions(ticked.begin(), ticked.end());
  std::sort(positions.begin(), positions.end());
  recordAnswer(QuestionAnswer::options(positions), questionIndex_, d, appState);
}

void GestureController::submitTypedAnswer(const QString& text, const PendingDecision& d, AppState& appState) {
  if (!questionGuardsPass(d, appState)) return;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return;
  recordAnswer(QuestionAnswer::text(trimmed), questionIndex_, d, appState);
}

void GestureController::showQuestion(int position, int count) {
  questionIndex_ = position;
  isReviewing_ = false;
  setStatusMessage(localizedFormat(QStringLiteral("Question Of Total"),
                                {QString::number(position + 1), QString::number(count)}));
}

void GestureController::recordAnswer(const QuestionAnswer& answer, int position, const PendingDecision& d,
                                     AppState& appState) {
  const int count = static_cast<int>(d.questions.size());
  if (position < 0 || position >= count) return;
  answers_.insert(position, answer);
  if (answer.isOptions()) {
    const QList<int>& chosen = answer.optionPositions();
    selections_.insert(position, QSet<int>(chosen.begin(), chosen.end()));
  } else {
    selections_.insert(position, {});
    drafts_.insert(position, answer.typedText());
  }
  holdTracker_.reset();
  std::optional<int> next;
  for (int step = 1; step <= count; ++step) {
    const int candidate = (position + step) % count;
    if (!answers_.contains(candidate)) {
      next = candidate;
      break;
    }
  }
  if (next) {
    showQuestion(*next, count);
  } else if (count == 1) {
    const QMap<QString, QString> payload = answerPayload(d);
    appState.resolveQuestion(d, payload);
    resetQuestionSession();
    return;
  } else {
    isReviewing_ = true;
    setStatusMessage(localizedFormat(QStringLiteral("Review Answers Status"), {QString::number(count)}));
  }
  Q_EMIT changed();
  if (onQuestionViewChanged) onQuestionViewChanged();
}

void GestureController::goToQuestion(int position, int count) {
  if (position < 0 || position >= count) return;
  if (position == questionIndex_ && !isReviewing_) return;
  holdTracker_.reset();
  showQuestion(position, count);
  Q_EMIT changed();
  if (onQuestionViewChanged) onQuestionViewChanged();
}

void GestureController::goToReview(int count) {
  if (count <= 1) return;
  for (int i = 0; i < count; ++i)
    if (!answers_.contains(i)) return;
  if (isReviewing_) return;
  isReviewing_ = true;
  holdTracker_.reset();
  setStatusMessage(localizedFormat(QStringLiteral("Review Answers Status"), {QString::number(count)}));
  Q_EMIT changed();
  if (onQuestionViewChanged) onQuestionViewChanged();
}

std::optional<QString> GestureController::answerSummary(int position, const PendingDecision& d) const {
  if (position < 0 || position >= d.questions.size()) return std::nullopt;
  const auto it = answers_.constFind(position);
  if (it == answers_.constEnd()) return std::nullopt;
  if (!it->isOptions()) return it->typedText();
  QStringList labels;
  const QList<DecisionOption>& options = d.questions[position].options;
  for (int index : it->optionPositions())
    if (index >= 0 && index < options.size()) labels.append(options[index].label);
  return labels.join(QStringLiteral(", "));
}

QMap<QString, QString> GestureController::answerPayload(const PendingDecision& d) const {
  QMap<QString, QString> payload;
  for (auto it = answers_.constBegin(); it != answers_.constEnd(); ++it)
    if (const auto label = answerSummary(it.key(), d)) payload.insert(d.questions[it.key()].prompt, *label);
  return payload;
}

void GestureController::submitAllAnswers(const PendingDecision& d, AppState& appState) {
  if (appState.hookDisconnectedIDs().contains(d.id) || !isReviewing_) return;
  for (int i = 0; i < d.questions.size(); ++i)
    if (!answers_.contains(i)) return;
  appState.resolveQuestion(d, answerPayload(d));
  resetQuestionSession();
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
  if (pendingCount <= 0) {
    setStatusMessage(localized(QStringLiteral("No Decision Pending")));
    if (handEngine.isRunning() && handEngine.isAutomaticSession()) handEngine.stop();
    return;
  }
  setStatusMessage(localized(QStringLiteral("Pending Decision Status")));
  // A camera still stopping for the previous list counts as off: the engine starts it again once
  // the stop has finished.
  if (gestureShortcutsOn && (!handEngine.isRunning() || handEngine.isStopping())) handEngine.start(true);
}

void GestureController::setStatusMessage(const QString& text) {
  if (text == statusMessage_) return;
  statusMessage_ = text;
  Q_EMIT changed();
}
