#include "usage/view/usage_window_strip_block.h"

#include <QLabel>
#include <QVBoxLayout>

#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "usage/view/dashboard/usage_section_label.h"
#include "usage/view/usage_window_strip.h"

UsageWindowStripBlock::UsageWindowStripBlock(UsageStore& usage, QWidget* parent) : QWidget(parent), usage_(usage) {
  setObjectName(QStringLiteral("windowStripBlock"));
  stack_ = new QVBoxLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->setSpacing(7);
  stack_->addWidget(UsageSectionLabel::make(QStringLiteral("Window Strip Title"), this));
  connect(usage_.history(), &UsageHistoryStore::aggregatesChanged, this, &UsageWindowStripBlock::rebuild);
  connect(&usage_, &UsageStore::claudeChanged, this, &UsageWindowStripBlock::rebuild);
  rebuild();
}

void UsageWindowStripBlock::rebuild() {
  delete strip_;
  const ProviderUsage& claude = usage_.claude();
  strip_ = new UsageWindowStrip(usage_.history()->aggregates().windows, claude.sessionPercent, claude.sessionResetsAt,
                                QDateTime::currentDateTimeUtc(), this);
  stack_->addWidget(strip_, 0, Qt::AlignLeft);
}
