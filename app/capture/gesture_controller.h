// The state of answering by gesture and key that the decision prompt reads: the gesture hold, the
// held digit key's row and progress, and the question session (shown question, answers, ticks,
// drafts, review). Lives on the main thread; `changed` fires on every change the prompt draws.
#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "capture/gesture_hold_tracker.h"
#include "capture/gesture_kind.h"
#include "capture/question_answer.h"
#include "protocol/pending_decision.h"
#include "support/runtime/denylist_check.h"

class AppState;
class HandEngine;

class GestureController : public QObject {
  Q_OBJECT
 public:
  static constexpr double holdSeconds = 2.0;
  static constexpr double cooldownSeconds = 1.0;

  explicit GestureController(QObject* parent = nullptr);

  GestureHoldTracker& holdTracker() { return holdTracker_; }
  const GestureHoldTracker& holdTracker() const { return holdTracker_; }

  int questionIndex() const { return questionIndex_; }
  const QMap<int, QuestionAnswer>& answers() const { return answers_; }
  const QMap<int, QSet<int>>& selections() const { return selections_; }
  const QMap<int, QString>& drafts() const { return drafts_; }
  bool isReviewing() const { return isReviewing_; }
  std::optional<int> keyHoldOptionIndex() const { return keyHoldOptionIndex_; }
  double keyHoldProgress() const { return keyHoldProgress_; }
  const QString& statusLine() const { return statusLine_; }

  QSet<int> selectedOptionIndices() const { return selections_.value(questionIndex_); }
  QList<int> answeredOptionIndices() const;
  QString currentDraft() const { return drafts_.value(questionIndex_); }
  void setDraft(const QString& text);

  // Written by the interaction runtime only.
  void setKeyHold(std::optional<int> optionIndex, double progress);

  // Every frame with a permission request in front: feeds the pose to the hold tracker and, when
  // a hold completes, answers (an allow that the denylist blocks is not sent).
  void handleGesture(GestureKind gesture, double nowSeconds, AppState& appState, const DenylistCheck& denylist);

  // The question session (used by the question card): each does nothing while the decision's hook
  // command is gone, during the review, or for a position that is not one of its questions.
  void clickQuestionOption(int option, const PendingDecision& decision, AppState& appState);
  void clickQuestionConfirm(const PendingDecision& decision, AppState& appState);
  void submitTypedAnswer(const QString& text, const PendingDecision& decision, AppState& appState);
  // Records the answer, then shows the next unanswered question, sends a single question at once,
  // or turns the review on.
  void recordAnswer(const QuestionAnswer& answer, int position, const PendingDecision& decision, AppState& appState);
  void goToQuestion(int position, int count);
  void goToReview(int count);
  std::optional<QString> answerSummary(int position, const PendingDecision& decision) const;
  // Question prompt to answer label, for every recorded answer.
  QMap<QString, QString> answerPayload(const PendingDecision& decision) const;
  void submitAllAnswers(const PendingDecision& decision, AppState& appState);

  void resetQuestionSession();
  // The pending list changed: the question session starts over.
  void onPendingChanged(qsizetype pendingCount, HandEngine& handEngine, bool gestureShortcutsOn);

  // Run after the shown question or the review flag changed; set by the interaction runtime.
  std::function<void()> onQuestionViewChanged;

 Q_SIGNALS:
  void changed();

 private:
  void setStatusLine(const QString& text);
  bool questionGuardsPass(const PendingDecision& decision, const AppState& appState) const;
  void showQuestion(int position, int count);

  GestureHoldTracker holdTracker_{holdSeconds, cooldownSeconds};
  int questionIndex_ = 0;
  QMap<int, QuestionAnswer> answers_;
  QMap<int, QSet<int>> selections_;
  QMap<int, QString> drafts_;
  bool isReviewing_ = false;
  std::optional<int> keyHoldOptionIndex_;
  double keyHoldProgress_ = 0;
  QString statusLine_;
};
