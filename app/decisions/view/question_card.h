// The card of a question request: the header, the tab strip when there are several questions,
// then either the shown question (position counter, prompt, option rows, the confirm row of a
// multi-select question, the typed answer and, while dictation listens, the voice row) or the
// review of all answers. It keeps no state: the view hands it a `QuestionCardState` and turns its
// callbacks into gesture-controller operations.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "decisions/view/question_card_model.h"

class ConfirmRow;
class HeaderBar;
class OptionRow;
class QLabel;
class QuestionTabs;
class QVBoxLayout;
class ReviewCard;
class TypedAnswerRow;
class VoiceRow;

class QuestionCard : public QWidget {
  Q_OBJECT
 public:
  explicit QuestionCard(QWidget* parent = nullptr);

  void setState(const QuestionCardState& state);
  const QuestionCardState& state() const { return state_; }

  HeaderBar* header() const { return header_; }
  QuestionTabs* tabs() const { return tabs_; }
  QLabel* counterLabel() const { return counter_; }
  QLabel* promptLabel() const { return prompt_; }
  const QList<OptionRow*>& rows() const { return rows_; }
  ConfirmRow* confirmRow() const { return confirm_; }
  TypedAnswerRow* typedAnswerRow() const { return typed_; }
  VoiceRow* voiceRow() const { return voice_; }
  ReviewCard* reviewCard() const { return review_; }
  // The question body (counter to voice row); hidden during the review.
  QWidget* questionBody() const { return body_; }

  std::function<void(int option)> onOption;
  std::function<void()> onConfirm;
  std::function<void(const QString&)> onDraftChanged;
  std::function<void()> onSubmitTyped;
  std::function<void(int position)> onGoToQuestion;
  std::function<void()> onGoToReview;
  std::function<void()> onSendAll;

 private:
  void buildBody();
  void showQuestion(const DecisionQuestion& question);
  void syncRows(const QList<RowSpec>& specs);

  QuestionCardState state_;
  HeaderBar* header_;
  QuestionTabs* tabs_;
  QWidget* body_;
  QLabel* counter_;
  QLabel* prompt_;
  QVBoxLayout* rowsColumn_;
  QList<OptionRow*> rows_;
  ConfirmRow* confirm_;
  TypedAnswerRow* typed_;
  VoiceRow* voice_;
  ReviewCard* review_;
};
