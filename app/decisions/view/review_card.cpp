#include "decisions/view/review_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "decisions/view/review_row.h"
#include "decisions/view/send_all_row.h"
#include "decisions/view/retire_widget.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"

ReviewCard::ReviewCard(QWidget* parent)
    : QWidget(parent), prompt_(new QLabel(this)), rowsColumn_(new QVBoxLayout), sendAll_(new SendAllRow(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  prompt_->setTextFormat(Qt::PlainText);
  prompt_->setWordWrap(true);
  prompt_->setFont(DisplayFonts::serifSemibold(20));
  prompt_->setText(localized(QStringLiteral("Review Prompt")));
  column->addWidget(prompt_);
  rowsColumn_->setSpacing(6);
  rowsColumn_->addWidget(sendAll_);
  column->addLayout(rowsColumn_);
  sendAll_->onClick = [this] { if (onSendAll) onSendAll(); };
}

void ReviewCard::setState(const QuestionCardState& s) {
  QPalette p = prompt_->palette();
  p.setColor(QPalette::WindowText, Theme::Colors::textPrimary());
  prompt_->setPalette(p);
  const QList<DecisionQuestion>& questions = s.decision.questions;
  while (rows_.size() > questions.size()) retire(rows_.takeLast());
  while (rows_.size() < questions.size()) {
    auto* row = new ReviewRow(this);
    const int position = static_cast<int>(rows_.size());
    row->onClick = [this, position] { if (onEdit) onEdit(position); };
    rowsColumn_->insertWidget(position, row);
    rows_.append(row);
  }
  for (int q = 0; q < rows_.size(); ++q) {
    const auto answer = s.answers.constFind(q);
    const bool typed = answer != s.answers.constEnd() && !answer->isOptions();
    rows_[q]->setContent({q, QuestionCardModel::reviewTitle(questions[q]), s.summaries.value(q), typed, s.hookConnected});
    rows_[q]->setEnabled(s.hookConnected);
  }
  sendAll_->setContent(static_cast<int>(questions.size()), QuestionCardModel::confirmHoldProgress(s), s.hookConnected);
  sendAll_->setEnabled(s.hookConnected);
}
