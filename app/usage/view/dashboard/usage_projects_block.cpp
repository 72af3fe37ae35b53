#include "usage/view/dashboard/usage_projects_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"
#include "usage/dashboard/usage_dashboard_text.h"
#include "usage/dashboard/usage_project_rows.h"
#include "usage/usage_history_store.h"
#include "usage/view/dashboard/usage_project_row.h"
#include "usage/view/dashboard/usage_section_label.h"

UsageProjectsBlock::UsageProjectsBlock(UsageHistoryStore& history, std::unique_ptr<UsageRowHover::CollapseTimer> timer,
                                       QWidget* parent)
    : QWidget(parent), history_(history), hover_(std::move(timer)) {
  setObjectName(QStringLiteral("projectsBlock"));
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(2);
  QLabel* heading = UsageSectionLabel::make(QStringLiteral("Where It Went"), this);
  heading->setContentsMargins(0, 0, 0, 7);
  stack->addWidget(heading);
  rowStack_ = new QVBoxLayout;
  rowStack_->setSpacing(2);
  stack->addLayout(rowStack_);
  stack->addWidget(buildClosingLine());
  stack->addStretch(1);
  connect(&history_, &UsageHistoryStore::aggregatesChanged, this, [this] { setAggregates(history_.aggregates()); });
  connect(&hover_, &UsageRowHover::expandedChanged, this, &UsageProjectsBlock::applyExpansion);
  setAggregates(history_.aggregates());
}

QWidget* UsageProjectsBlock::buildClosingLine() {
  closing_ = new QWidget(this);
  closing_->setObjectName(QStringLiteral("otherProjectsLine"));
  auto* stack = new QVBoxLayout(closing_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(9);
  stack->addWidget(HairlineDivider::make(closing_));
  auto* row = new QHBoxLayout;
  row->setContentsMargins(10, 0, 10, 0);
  const QFont font = DisplayFonts::system(11, QFont::Normal);
  others_ = PlainLabel::create(closing_, font);
  PlainLabel::setTextColor(others_, Theme::Colors::textTertiary());
  row->addWidget(others_);
  row->addStretch(1);
  othersCost_ = PlainLabel::create(closing_, DisplayFonts::tabularDigits(font));
  PlainLabel::setTextColor(othersCost_, Theme::Colors::textTertiary());
  row->addWidget(othersCost_);
  stack->addLayout(row);
  return closing_;
}

QList<UsageProjectRow*> UsageProjectsBlock::rows() const { return rows_.mid(0, shown_); }

void UsageProjectsBlock::setAggregates(const UsageAggregates& aggregates) {
  const UsageProjectSelection selection = UsageProjectRows::select(aggregates.byProject);
  while (rows_.size() < selection.top.size()) {
    auto* row = new UsageProjectRow(this);
    row->onHover = [this](bool inside, const QString& label) { hover_.hovering(inside, label); };
    rowStack_->addWidget(row);
    rows_.append(row);
  }
  shown_ = selection.top.size();
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    rows_[i]->setVisible(i < shown_);
    if (i < shown_) rows_[i]->setProject(selection.top[i], selection.maxCost, aggregates.totalCost);
  }
  closing_->setVisible(!selection.rest.isEmpty());
  others_->setText(UsageProjectRows::otherProjects(selection.rest.size()));
  othersCost_->setText(UsageDashboardText::dollars(selection.restCost));
  applyExpansion();
}

void UsageProjectsBlock::applyExpansion() {
  for (qsizetype i = 0; i < shown_; ++i) rows_[i]->setExpanded(hover_.expanded() == rows_[i]->label());
}
