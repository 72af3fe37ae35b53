// The dashboard's first block: "Equivalent Value" over a row of metric cards of equal width (the
// token total, the gross cost, the cache's savings and the net cost, or only the first and the
// last when the cache saved nothing) and the wrapping "Equivalent Disclaimer". Rebuilt from the
// history's aggregates on every change; main thread.
#pragma once

#include <QList>
#include <QWidget>

#include "usage/usage_aggregates.h"

class QHBoxLayout;
class UsageHistoryStore;
class UsageMetricCard;

class UsageCostWaterfall : public QWidget {
  Q_OBJECT
 public:
  UsageCostWaterfall(UsageHistoryStore& history, QWidget* parent = nullptr);

  QList<UsageMetricCard*> cards() const;
  // Rebuilds the cards for these aggregates (the history's change calls it with its own).
  void setAggregates(const UsageAggregates& aggregates);

 private:

  UsageHistoryStore& history_;
  QHBoxLayout* row_ = nullptr;
};
