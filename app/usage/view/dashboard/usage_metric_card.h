// One card of the cost waterfall: a spaced caption, a big value in its tint (struck through for
// the gross cost) that shrinks to 60 % before it is cut, and either a share bar with its whole
// percentage or an empty 14-point line, on a rounded row fill; the emphasized card has an accent
// border. Built from a `UsageMetricCardData`; main thread.
#pragma once

#include <QWidget>

#include "kit/theme.h"
#include "usage/dashboard/usage_cost_cards.h"

class FittingLabel;
class QLabel;
class UsageBarTrack;

class UsageMetricCard : public QWidget {
  Q_OBJECT
 public:
  explicit UsageMetricCard(const UsageMetricCardData& data, QWidget* parent = nullptr);

  const UsageMetricCardData& data() const { return data_; }
  FittingLabel* value() const { return value_; }
  // None for a card without a share.
  UsageBarTrack* bar() const { return bar_; }
  QLabel* shareText() const { return share_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* buildShareLine();

  UsageMetricCardData data_;
  FittingLabel* value_ = nullptr;
  UsageBarTrack* bar_ = nullptr;
  QLabel* share_ = nullptr;
};

// The colour of a card's tint.
Theme::DynamicColor usageCardTint(UsageMetricCardData::Tint tint);
