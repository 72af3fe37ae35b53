// The gesture flow of a question in front: finger counts, thumbs-up and shaka, held for the
// tracker's hold time, answer the question session that the keys and clicks also answer.
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

#include "decisions/gesture_controller.h"
#include "kit/localization_manager.h"
#include "decisions/app_state.h"
#include "decisions/dictation.h"

namespace {

// The option a finger count names (one is the first), when the question has it.
std::optional<int> questionOptionOf(GestureKind gesture, const DecisionQuestion& question) {
  const std::optional<int> count = GestureKinds::fingerCount(gesture);
  if (!count || *count > question.options.size()) return std::nullopt;
  return *count - 1;
}

QString percentOf(const GestureHoldTracker& tracker) {
  return QString::number(static_cast<int>(tracker.holdProgress() * 100));
}

}  // namespace

void GestureController::handleQuestionGesture(GestureKind gesture, const PendingDecision& decision,
                                              AppState& appState, Dictation& dictation) {
  const double now = clockSeconds(*clock_);
  if (appState.hookDisconnectedIDs().contains(decision.id)) {
    holdTracker_.reset();
    setStatusMessage(localized(QStringLiteral("Hook Disconnected Answer In Claude")));
    return;
  }
  if (isReviewing_) {
    handleReviewGesture(gesture, now, decision, appState);
    return;
  }
  const int count = static_cast<int>(decision.questions.size());
  if (questionIndex_ < 0 || questionIndex_ >= count) {
    resetQuestionSession();
    return;
  }
  if (dictation.isListening()) {
    handleDictationGesture(gesture, now, decision, appState, dictation);
    return;
  }
  const DecisionQuestion& question = decision.questions[questionIndex_];
  const std::optional<GestureKind> fired = holdTracker_.updateHolding(gesture, now, [&question](GestureKind kind) {
    return questionOptionOf(kind, question) || kind == GestureKind::shaka ||
           (question.multiSelect && kind == GestureKind::thumbsUp);
  });
  if (!fired) {
    showQuestionHold(question, count);
    return;
  }
  if (*fired == GestureKind::shaka) {
    // Dictation starts after this tick; until it listens the ticks keep to this flow.
    QPointer<Dictation> recognizer(&dictation);
    QMetaObject::invokeMethod(&dictation, [recognizer] {
      if (recognizer) recognizer->start();
    }, Qt::QueuedConnection);
    setStatusMessage(localized(QStringLiteral("Mic Open Speak Answer")));
    return;
  }
  if (const std::optional<int> option = questionOptionOf(*fired, question)) {
    if (!question.multiSelect) {
      recordAnswer(QuestionAnswer::options({*option}), questionIndex_, decision, appState);
      return;
    }
    const bool ticked = toggleSelection(*option);
    setStatusMessage(localizedFormat(QStringLiteral("Option Toggle Feedback"),
                                     {QString::number(*option + 1), ticked ? QStringLiteral("\u2713") : QStringLiteral("\u2717"),
                                      QString::number(selectedOptionIndices().size())}));
    return;
  }
  // A thumbs-up on a multi-select question: the ticks are the answer.
  const QSet<int> ticked = selectedOptionIndices();
  QList<int> positions(ticked.begin(), ticked.end());
  if (positions.isEmpty()) {
    setStatusMessage(localized(QStringLiteral("Mark At Least One")));
    return;
  }
  std::sort(positions.begin(), positions.end());
  recordAnswer(QuestionAnswer::options(positions), questionIndex_, decision, appState);
}

void GestureController::handleReviewGesture(GestureKind gesture, double now, const PendingDecision& decision,
                                            AppState& appState) {
  const auto onlyThumbsUp = [](GestureKind kind) { return kind == GestureKind::thumbsUp; };
  if (holdTracker_.updateHolding(gesture, now, onlyThumbsUp)) {
    submitAllAnswers(decision, appState);
    return;
  }
  const QString count = QString::number(decision.questions.size());
  if (holdTracker_.holdProgress() > 0)
    setStatusMessage(localizedFormat(QStringLiteral("Send Answers Progress"), {count, percentOf(holdTracker_)}));
  else
    setStatusMessage(localizedFormat(QStringLiteral("Review Answers Status"), {count}));
}

void GestureController::handleDictationGesture(GestureKind gesture, double now, const PendingDecision& decision,
                                               AppState& appState, Dictation& dictation) {
  const auto onlyShaka = [](GestureKind kind) { return kind == GestureKind::shaka; };
  if (holdTracker_.updateHolding(gesture, now, onlyShaka)) {
    const QString text = dictation.transcript().trimmed();
    dictation.stop();
    if (!text.isEmpty()) {
      recordAnswer(QuestionAnswer::text(text), questionIndex_, decision, appState);
      return;
    }
    setStatusMessage(localized(QStringLiteral("Nothing Captured")));
    holdTracker_.reset();
    return;
  }
  if (holdTracker_.holdProgress() > 0)
    setStatusMessage(localizedFormat(QStringLiteral("Hold Shaka To Send"), {percentOf(holdTracker_)}));
  else
    setStatusMessage(localized(QStringLiteral("Listening Hold Shaka Again")));
}

void GestureController::showQuestionHold(const DecisionQuestion& question, int questionCount) {
  const GestureKind held = holdTracker_.holdingGesture();
  const QString ticked = QString::number(selectedOptionIndices().size());
  if (holdTracker_.holdProgress() > 0) {
    if (held == GestureKind::shaka) {
      setStatusMessage(localizedFormat(QStringLiteral("Open Mic Progress"), {percentOf(holdTracker_)}));
      return;
    }
    if (held == GestureKind::thumbsUp) {
      setStatusMessage(localizedFormat(QStringLiteral("Confirm Selection Progress"), {ticked, percentOf(holdTracker_)}));
      return;
    }
    if (const std::optional<int> option = questionOptionOf(held, question)) {
      QString verb = localized(QStringLiteral("Verb Choose"));
      if (question.multiSelect)
        verb = localized(selectedOptionIndices().contains(*option) ? QStringLiteral("Verb Uncheck") : QStringLiteral("Verb Check"));
      setStatusMessage(localizedFormat(QStringLiteral("Option Hold Progress"),
                                       {verb, QString::number(*option + 1), question.options[*option].label,
                                        percentOf(holdTracker_)}));
      return;
    }
  }
  if (question.multiSelect) {
    setStatusMessage(localizedFormat(QStringLiteral("Multiple Select Mode"), {ticked}));
    return;
  }
  const qsizetype fingers = std::min<qsizetype>(question.options.size(), 5);
  setStatusMessage(localizedFormat(QStringLiteral("Question Hint"),
                                   {QString::number(questionIndex_ + 1), QString::number(questionCount),
                                    QString::number(fingers)}));
}
