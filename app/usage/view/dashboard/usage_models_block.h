// "By Model", 290 points wide: one row per model of the range, all of them, each with its colour
// swatch, its short name as one plain line, its tokens, its cost and its cost per turn. Rows are
// reused when the aggregates change; main thread.
#pragma once

#include <QList>
#include <QWidget>

#include "usage/usage_aggregates.h"

class QVBoxLayout;
class UsageHistoryStore;
class UsageModelRow;

class UsageModelsBlock : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 290;

  UsageModelsBlock(UsageHistoryStore& history, QWidget* parent = nullptr);

  QList<UsageModelRow*> rows() const;
  // Shows these aggregates' models, reusing the rows (the history's change calls it).
  void setAggregates(const UsageAggregates& aggregates);

 private:

  UsageHistoryStore& history_;
  QVBoxLayout* rowStack_ = nullptr;
  QList<UsageModelRow*> rows_;
  qsizetype shown_ = 0;
};
