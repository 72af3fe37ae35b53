// "Where It Went": one row for each of the range's most expensive projects (five when there are
// six or more) and a closing line that sums up the rest. Hovering a row expands it; which row is
// expanded is this block's `UsageRowHover`, kept across new aggregates and range switches. Rows
// are reused when the aggregates change; main thread.
#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "usage/dashboard/usage_row_hover.h"
#include "usage/usage_aggregates.h"

class QLabel;
class QVBoxLayout;
class UsageHistoryStore;
class UsageProjectRow;

class UsageProjectsBlock : public QWidget {
  Q_OBJECT
 public:
  UsageProjectsBlock(UsageHistoryStore& history, std::unique_ptr<UsageRowHover::CollapseTimer> timer = nullptr,
                     QWidget* parent = nullptr);

  UsageRowHover& hover() { return hover_; }
  // The rows shown, in order.
  QList<UsageProjectRow*> rows() const;
  QWidget* closingLine() const { return closing_; }
  QLabel* otherProjects() const { return others_; }
  QLabel* otherCost() const { return othersCost_; }
  // Shows these aggregates' projects, reusing the rows (the history's change calls it).
  void setAggregates(const UsageAggregates& aggregates);

 private:
  QWidget* buildClosingLine();
  void applyExpansion();

  UsageHistoryStore& history_;
  UsageRowHover hover_;
  QVBoxLayout* rowStack_ = nullptr;
  QList<UsageProjectRow*> rows_;
  qsizetype shown_ = 0;
  QWidget* closing_ = nullptr;
  QLabel* others_ = nullptr;
  QLabel* othersCost_ = nullptr;
};
