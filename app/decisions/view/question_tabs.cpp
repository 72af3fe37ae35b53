#include "decisions/view/question_tabs.h"

#include <QHBoxLayout>

#include "decisions/view/tab_chip.h"
#include "decisions/view/retire_widget.h"
#include "kit/localization_manager.h"

QuestionTabs::QuestionTabs(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this)), review_(new TabChip(this)) {
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(4);
  row_->addWidget(review_);
  row_->addStretch(1);
  review_->onClick = [this] { if (onReview) onReview(); };
  review_->setVisible(false);
}

TabChip* QuestionTabs::reviewTab() const { return review_->isHidden() ? nullptr : review_; }

void QuestionTabs::setState(const QuestionCardState& s) {
  const QList<DecisionQuestion>& questions = s.decision.questions;
  while (tabs_.size() > questions.size()) retire(tabs_.takeLast());
  while (tabs_.size() < questions.size()) {
    auto* tab = new TabChip(this);
    const int position = static_cast<int>(tabs_.size());
    tab->onClick = [this, position] { if (onQuestion) onQuestion(position); };
    row_->insertWidget(position, tab);
    tabs_.append(tab);
  }
  for (int q = 0; q < tabs_.size(); ++q) {
    tabs_[q]->setContent({QuestionCardModel::tabLabel(questions[q], q), q + 1, s.answers.contains(q),
                          !s.isReviewing && q == s.questionIndex});
    tabs_[q]->setEnabled(s.hookConnected);
  }
  review_->setVisible(QuestionCardModel::allAnswered(s));
  review_->setContent({localized(QStringLiteral("Review Tab")), std::nullopt, true, s.isReviewing});
  review_->setEnabled(s.hookConnected);
}
