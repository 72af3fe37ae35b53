#include "capture/gesture_controller.h"

#include <algorithm>

#include "capture/hand_engine.h"
#include "overlay/prompt/permission_card.h"
#include "support/shell/app_state.h"
#include "support/kit/localization_manager.h"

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
  appState.resolve(front, *decision, AnswerSource::gesture);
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
  QSet<int>& ticked = selections_[questionIndex_];
  if (!ticked.remove(option)) ticked.insert(option);
  Q_EMIT changed();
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
  setStatusLine(localizedFormat(QStringLiteral("Question Of Total"),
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
    setStatusLine(localizedFormat(QStringLiteral("Review Answers Status"), {QString::number(count)}));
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
  setStatusLine(localizedFormat(QStringLiteral("Review Answers Status"), {QString::number(count)}));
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
