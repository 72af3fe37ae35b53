#include "usage/view/dashboard/usage_cost_waterfall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "usage/dashboard/usage_cost_cards.h"
#include "usage/usage_history_store.h"
#include "usage/view/dashboard/usage_metric_card.h"
#include "usage/view/dashboard/usage_section_label.h"

UsageCostWaterfall::UsageCostWaterfall(UsageHistoryStore& history, QWidget* parent)
    : QWidget(parent), history_(history) {
  setObjectName(QStringLiteral("costWaterfall"));
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(9);
  stack->addWidget(UsageSectionLabel::make(QStringLiteral("Equivalent Value"), this));
  row_ = new QHBoxLayout;
  row_->setSpacing(12);
  row_->setAlignment(Qt::AlignTop);
  stack->addLayout(row_);
  QLabel* disclaimer = PlainLabel::create(this, DisplayFonts::system(10.5, QFont::Normal));
  disclaimer->setObjectName(QStringLiteral("equivalentDisclaimer"));
  disclaimer->setWordWrap(true);
  disclaimer->setText(localized(QStringLiteral("Equivalent Disclaimer")));
  PlainLabel::setTextColor(disclaimer, Theme::Colors::textTertiary());
  stack->addWidget(disclaimer);
  connect(&history_, &UsageHistoryStore::aggregatesChanged, this, [this] { setAggregates(history_.aggregates()); });
  setAggregates(history_.aggregates());
}

QList<UsageMetricCard*> UsageCostWaterfall::cards() const {
  QList<UsageMetricCard*> shown;
  for (int i = 0; i < row_->count(); ++i)
    if (auto* card = qobject_cast<UsageMetricCard*>(row_->itemAt(i)->widget())) shown.append(card);
  return shown;
}

void UsageCostWaterfall::setAggregates(const UsageAggregates& aggregates) {
  while (QLayoutItem* item = row_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Every card takes an equal share of the row.
  for (const UsageMetricCardData& data : UsageCostCards::of(aggregates))
    row_->addWidget(new UsageMetricCard(data, this), 1);
}
