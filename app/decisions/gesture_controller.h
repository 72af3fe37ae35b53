// Turns held hand poses into answers of the pending decisions, and keeps the state of answering by
// gesture and key that the decision prompt reads: the gesture hold, the one-line status, the held
// digit key's row and progress, and the question session (shown question, answers, ticks, drafts,
// review). Lives on the main thread; `changed` fires on every change the prompt and menu draw.
#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "gestures/gesture_hold_tracker.h"
#include "gestures/gesture_kind.h"
#include "gestures/clock_seconds.h"
#include "decisions/question_answer.h"
#include "decisions/decision.h"
#include "decisions/pending_decision.h"
#include "decisions/denylist_check.h"

class AppState;
class HandEngine;
class Dictation;

class GestureController : public QObject {
  Q_OBJECT
 public:
  static constexpr double holdSeconds = 2.0;
  static constexpr double cooldownSeconds = 1.0;

  explicit GestureController(QObject* parent = nullptr);

  // The one table of gestures that answer a permission request: 👍 and 1 allow, 2 allows always,
  // 👎 and 3 deny, 4 passes; nothing for every other kind.
  static std::optional<Decision> decisionFor(GestureKind gesture);

  // The clock the holds are timed with (monotonic seconds; tests inject their own).
  void setClock(std::shared_ptr<const MonotonicClock> clock) { clock_ = std::move(clock); }

  GestureHoldTracker& holdTracker() { return holdTracker_; }
  const GestureHoldTracker& holdTracker() const { return holdTracker_; }

  int questionIndex() const { return questionIndex_; }
  const QMap<int, QuestionAnswer>& answers() const { return answers_; }
  const QMap<int, QSet<int>>& selections() const { return selections_; }
  const QMap<int, QString>& drafts() const { return drafts_; }
  bool isReviewing() const { return isReviewing_; }
  std::optional<int> keyHoldOptionIndex() const { return keyHoldOptionIndex_; }
  double keyHoldProgress() const { return keyHoldProgress_; }
  // One-line status for the user.
  const QString& statusMessage() const { return statusMessage_; }

  QSet<int> selectedOptionIndices() const { return selections_.value(questionIndex_); }
  QList<int> answeredOptionIndices() const;
  QString currentDraft() const { return drafts_.value(questionIndex_); }
  void setDraft(const QString& text);

  // Written by the interaction runtime only.
  void setKeyHold(std::optional<int> optionIndex, double progress);

  // One tick with nothing pending or a permission request in front. With a request, a completed
  // hold of a decision gesture answers the oldest one (an allow the denylist blocks is refused, and
  // nothing answers a request whose hook has gone). With nothing pending, a completed shaka hold
  // calls `onProactiveOpen` (the runtime opens a voice conversation with the agent).
  void handleGesture(GestureKind gesture, AppState& appState, const DenylistCheck& denylist,
                     const std::function<void()>& onProactiveOpen);

  // One tick while a question is in front: held finger counts pick (or tick) the options of the
  // question shown, a thumbs-up confirms the ticks of a multi-select question or sends the reviewed
  // answers, and a shaka starts dictation; while dictation listens, only a shaka counts, and it
  // takes the dictated text as the answer.
  void handleQuestionGesture(GestureKind gesture, const PendingDecision& decision, AppState& appState,
                             Dictation& dictation);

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
  // The pending list's count or first decision changed: the question session and the hold start
  // over; the first pending decision starts the camera as an automatic capture while gestures are
  // on, and an empty list stops an automatic capture (never one the user started).
  void onPendingChanged(qsizetype pendingCount, HandEngine& handEngine, bool gestureShortcutsOn);

  // Run after the shown question or the review flag changed; set by the interaction runtime.
  std::function<void()> onQuestionViewChanged;

 Q_SIGNALS:
  void changed();

 private:
  void setStatusMessage(const QString& text);
  void handleProactiveGesture(GestureKind gesture, double now, const std::function<void()>& onProactiveOpen);
  void showPermissionHold(GestureKind gesture);
  bool questionGuardsPass(const PendingDecision& decision, const AppState& appState) const;
  void handleReviewGesture(GestureKind gesture, double now, const PendingDecision& decision, AppState& appState);
  void handleDictationGesture(GestureKind gesture, double now, const PendingDecision& decision, AppState& appState,
                              Dictation& dictation);
  void showQuestionHold(const DecisionQuestion& question, int questionCount);
  // Flips one tick of the shown question; true when it is ticked now.
  bool toggleSelection(int option);
  void showQuestion(int position, int count);

  GestureHoldTracker holdTracker_{holdSeconds, cooldownSeconds};
  int questionIndex_ = 0;
  QMap<int, QuestionAnswer> answers_;
  QMap<int, QSet<int>> selections_;
  QMap<int, QString> drafts_;
  bool isReviewing_ = false;
  std::optional<int> keyHoldOptionIndex_;
  double keyHoldProgress_ = 0;
  QString statusMessage_;
  std::shared_ptr<const MonotonicClock> clock_ = systemMonotonicClock();
};
