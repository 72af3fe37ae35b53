// The volume column, 300 points wide: a two-by-two grid of tiles (output tokens, cache hit rate,
// turns, sessions), each a spaced caption over a value of equal-width digits that shrinks to 70 %
// before it is cut, and the "Unpriced Tokens" warning while some tokens have no price. Rebuilt
// from the history's aggregates on every change; main thread.
#pragma once

#include <QList>
#include <QWidget>

#include "usage/usage_aggregates.h"

class FittingLabel;
class QLabel;
class UsageHistoryStore;

class UsageVolumeColumn : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 300;

  UsageVolumeColumn(UsageHistoryStore& history, QWidget* parent = nullptr);

  const QList<FittingLabel*>& values() const { return values_; }
  QLabel* warning() const { return warning_; }
  // Shows these aggregates (the history's change calls it with its own).
  void setAggregates(const UsageAggregates& aggregates);

 private:
  QWidget* tile(const QString& key, QWidget* parent);

  UsageHistoryStore& history_;
  QList<FittingLabel*> values_;
  QLabel* warning_ = nullptr;
};
