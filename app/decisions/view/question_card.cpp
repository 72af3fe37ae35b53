#include "decisions/view/question_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kit/widgets/plain_label.h"
#include "decisions/view/confirm_row.h"
#include "decisions/view/header_bar.h"
#include "decisions/view/option_row.h"
#include "decisions/view/question_tabs.h"
#include "decisions/view/review_card.h"
#include "decisions/view/typed_answer_row.h"
#include "decisions/view/voice_row.h"
#include "decisions/view/retire_widget.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"

QuestionCard::QuestionCard(QWidget* parent)
    : QWidget(parent), header_(new HeaderBar(this)), tabs_(new QuestionTabs(this)), body_(new QWidget(this)),
      counter_(new QLabel(body_)), prompt_(new QLabel(body_)), rowsColumn_(new QVBoxLayout),
      confirm_(new ConfirmRow(body_)), typed_(new TypedAnswerRow(body_)), voice_(new VoiceRow(body_)),
      review_(new ReviewCard(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(header_);
  column->addWidget(tabs_);
  column->addWidget(body_);
  column->addWidget(review_);
  buildBody();

  tabs_->onQuestion = [this](int q) { if (onGoToQuestion) onGoToQuestion(q); };
  tabs_->onReview = [this] { if (onGoToReview) onGoToReview(); };
  review_->onEdit = [this](int q) { if (onGoToQuestion) onGoToQuestion(q); };
  review_->onSendAll = [this] { if (onSendAll) onSendAll(); };
  confirm_->onClick = [this] { if (onConfirm) onConfirm(); };
  typed_->onDraftChanged = [this](const QString& text) { if (onDraftChanged) onDraftChanged(text); };
  typed_->onSubmit = [this] { if (onSubmitTyped) onSubmitTyped(); };
}

void QuestionCard::buildBody() {
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  counter_->setTextFormat(Qt::PlainText);
  counter_->setFont(DisplayFonts::monospaced(DisplayFonts::TextStyle::caption2, QFont::Bold));
  prompt_->setTextFormat(Qt::PlainText);
  prompt_->setWordWrap(true);
  prompt_->setFont(DisplayFonts::serifSemibold(20));
  line->addWidget(counter_, 0, Qt::AlignBaseline);
  line->addWidget(prompt_, 1, Qt::AlignBaseline);
  column->addLayout(line);
  rowsColumn_->setSpacing(6);
  rowsColumn_->addWidget(confirm_);
  rowsColumn_->addWidget(typed_);
  column->addLayout(rowsColumn_);
  column->addWidget(voice_);
}

void QuestionCard::setState(const QuestionCardState& s) {
  state_ = s;
  const QuestionCardModel::Shown shown = QuestionCardModel::shown(s);
  setVisible(shown != QuestionCardModel::Shown::nothing);
  if (shown == QuestionCardModel::Shown::nothing) return;
  const PendingDecision& d = s.decision;
  const QString kind = shown == QuestionCardModel::Shown::review
                           ? localized(QStringLiteral("Review Header"))
                           : QuestionCardModel::kindLabel(*QuestionCardModel::currentQuestion(s));
  header_->setContent({kind, Theme::Colors::always, d.receivedAt, d.sessionLabel(), s.hookConnected, s.cameraRunning,
                       s.pendingCount});
  tabs_->setVisible(d.questions.size() >= 2);
  tabs_->setState(s);
  const bool reviewing = shown == QuestionCardModel::Shown::review;
  body_->setVisible(!reviewing);
  review_->setVisible(reviewing);
  if (reviewing) review_->setState(s);
  else showQuestion(*QuestionCardModel::currentQuestion(s));
}

void QuestionCard::showQuestion(const DecisionQuestion& q) {
  const qsizetype count = state_.decision.questions.size();
  counter_->setVisible(count > 1);
  counter_->setText(QString::number(state_.questionIndex + 1) + QLatin1Char('/') + QString::number(count));
  PlainLabel::setTextColor(counter_, Theme::Colors::always());
  prompt_->setText(q.prompt);
  PlainLabel::setTextColor(prompt_, Theme::Colors::textPrimary());
  syncRows(QuestionCardModel::rowSpecs(state_));
  confirm_->setVisible(q.multiSelect);
  confirm_->setContent(static_cast<int>(state_.selectedOptionIndices.size()),
                       QuestionCardModel::confirmHoldProgress(state_));
  confirm_->setEnabled(state_.hookConnected);
  typed_->setState(state_.currentDraft, QuestionCardModel::answeredByText(state_), state_.hookConnected);
  voice_->setVisible(state_.listening);
  voice_->setTranscript(state_.transcript);
  body_->updateGeometry();
}

void QuestionCard::syncRows(const QList<RowSpec>& specs) {
  // Rows go later, not now: the tap that led here may still be running in one of them.
  while (rows_.size() > specs.size()) retire(rows_.takeLast());
  while (rows_.size() < specs.size()) {
    auto* row = new OptionRow(body_);
    const int option = static_cast<int>(rows_.size());
    row->onClick = [this, option] {
      if (state_.hookConnected && onOption) onOption(option);
    };
    rowsColumn_->insertWidget(option, row);
    rows_.append(row);
  }
  for (qsizetype i = 0; i < specs.size(); ++i) rows_[i]->setSpec(specs[i]);
}
