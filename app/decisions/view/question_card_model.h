// What the question card and its review step show, derived afresh from the observed state on
// every redraw: the hold that points at an option, the option rows, the labels and the border.
// The card keeps nothing of its own; the view fills a `QuestionCardState` from the gesture
// controller, the hand engine and the dictation, and these functions read only that.
#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

#include "gestures/gesture_kind.h"
#include "decisions/question_answer.h"
#include "decisions/view/row_spec.h"
#include "decisions/pending_decision.h"

struct QuestionCardState {
  PendingDecision decision;
  bool hookConnected = true;
  int questionIndex = 0;
  QMap<int, QuestionAnswer> answers;
  QSet<int> selectedOptionIndices;
  QList<int> answeredOptionIndices;
  QString currentDraft;
  bool isReviewing = false;
  // Answer labels by question position, for the review rows.
  QMap<int, QString> summaries;
  std::optional<int> keyHoldOptionIndex;
  double keyHoldProgress = 0;
  GestureKind holdingGesture = GestureKind::none;
  double holdProgress = 0;
  GestureKind lastGesture = GestureKind::none;
  bool cameraRunning = false;
  qsizetype pendingCount = 1;
  bool listening = false;
  QString transcript;
};

namespace QuestionCardModel {

enum class Shown { question, review, nothing };

Shown shown(const QuestionCardState& s);
// The question at `questionIndex`, when it is one of the decision's.
const DecisionQuestion* currentQuestion(const QuestionCardState& s);
qsizetype questionCount(const QuestionCardState& s);
bool allAnswered(const QuestionCardState& s);
// The current question's recorded answer is typed (or dictated) text.
bool answeredByText(const QuestionCardState& s);

// The option a held finger count points at (one: 0 … five: 4), while the hold shows progress.
std::optional<int> holdingOptionIndex(const QuestionCardState& s);
// The progress of a held thumbs-up; 0 otherwise.
double confirmHoldProgress(const QuestionCardState& s);
// The option rows of the current question, in order; empty when no question is shown.
QList<RowSpec> rowSpecs(const QuestionCardState& s);
// The tint of option (or question) position p.
Theme::DynamicColor tint(int position);

// The card's border: the review's while reviewing, else the question's for its option count.
QColor border(const QuestionCardState& s);
QColor questionBorder(const QuestionCardState& s, int optionCount);
QColor reviewBorder(const QuestionCardState& s);

// The header's kind label: the question's header in upper case (or "Question Header"), with
// " · " and "Multi Select Header" after it for a multi-select question.
QString kindLabel(const DecisionQuestion& question);
// A question tab's label: its header, or "Question Tab Fallback" with its position from 1.
QString tabLabel(const DecisionQuestion& question, int position);
// The confirm row's label for the number of ticked options.
QString confirmLabel(int count);
// The review row's title: the header, else the prompt.
QString reviewTitle(const DecisionQuestion& question);

}  // namespace QuestionCardModel
