#include "usage/view/dashboard/usage_models_block.h"

#include <QLabel>
#include <QVBoxLayout>

#include "usage/usage_history_store.h"
#include "usage/view/dashboard/usage_model_row.h"
#include "usage/view/dashboard/usage_section_label.h"

UsageModelsBlock::UsageModelsBlock(UsageHistoryStore& history, QWidget* parent) : QWidget(parent), history_(history) {
  setObjectName(QStringLiteral("modelsBlock"));
  setFixedWidth(kWidth);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(2);
  QLabel* heading = UsageSectionLabel::make(QStringLiteral("By Model"), this);
  heading->setContentsMargins(0, 0, 0, 7);
  stack->addWidget(heading);
  rowStack_ = new QVBoxLayout;
  rowStack_->setSpacing(2);
  stack->addLayout(rowStack_);
  stack->addStretch(1);
  connect(&history_, &UsageHistoryStore::aggregatesChanged, this, [this] { setAggregates(history_.aggregates()); });
  setAggregates(history_.aggregates());
}

QList<UsageModelRow*> UsageModelsBlock::rows() const { return rows_.mid(0, shown_); }

void UsageModelsBlock::setAggregates(const UsageAggregates& aggregates) {
  const QList<UsageSlice>& models = aggregates.byModel;
  while (rows_.size() < models.size()) {
    auto* row = new UsageModelRow(this);
    rowStack_->addWidget(row);
    rows_.append(row);
  }
  shown_ = models.size();
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    rows_[i]->setVisible(i < shown_);
    if (i < shown_) rows_[i]->setModel(models[i]);
  }
}
