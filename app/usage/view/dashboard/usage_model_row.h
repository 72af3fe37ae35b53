// One row of the models block: a colour swatch, the model's short name as one plain line over its
// tokens, and its cost over "Per Turn". Reused across rebuilds; main thread.
#pragma once

#include <QWidget>

#include "usage/usage_aggregates.h"

class FittingLabel;
class QLabel;

class UsageModelRow : public QWidget {
  Q_OBJECT
 public:
  explicit UsageModelRow(QWidget* parent = nullptr);

  void setModel(const UsageSlice& model);
  QColor swatchColor() const { return swatch_; }
  FittingLabel* name() const { return name_; }
  QLabel* tokens() const { return tokens_; }
  QLabel* cost() const { return cost_; }
  QLabel* perTurn() const { return perTurn_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor swatch_;
  FittingLabel* name_ = nullptr;
  QLabel* tokens_ = nullptr;
  QLabel* cost_ = nullptr;
  QLabel* perTurn_ = nullptr;
};
