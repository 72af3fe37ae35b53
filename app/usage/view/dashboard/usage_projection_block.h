// The weekly projection block: "Weekly Projection" with the overrun badge and, above 100 %, the
// reset chip; under it the projection chart, or the reason there is none with "Projection Retry"
// while the block waits for a weekly reading. While that reason shows, the event
// "usage_projection_gap" goes to the debug log when it appears and on every change of the vendor's
// status. Rebuilt from the store's reading and the history's aggregates; main thread.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "usage/provider_usage.h"
#include "usage/usage_aggregates.h"
#include "usage/dashboard/usage_projection_gap.h"

class QLabel;
class QPushButton;
class UsageProjectionChart;
class UsageStore;

class UsageProjectionBlock : public QWidget {
  Q_OBJECT
 public:
  // The chart's tooltip is a child of `tooltipHost`, so that it may stand above the block.
  UsageProjectionBlock(UsageStore& usage, QWidget* tooltipHost, QWidget* parent = nullptr);

  QLabel* badge() const { return badge_; }
  QLabel* resetChip() const { return chip_; }
  UsageProjectionChart* chart() const { return chart_; }
  QWidget* gapView() const { return gapView_; }
  QLabel* gapMessage() const { return gapMessage_; }
  QPushButton* retry() const { return retry_; }
  // Shows the projection of this reading over these aggregates' days at `now` (the store's
  // changes call it with the store's own).
  void setReading(const ProviderUsage& claude, const UsageAggregates& aggregates, const QDateTime& now);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildGapView();
  void refresh();
  void logGap(UsageProjectionGap gap, const ProviderUsage& claude, qsizetype dailyPoints) const;

  QPointer<UsageStore> usage_;
  QLabel* badge_ = nullptr;
  QLabel* chip_ = nullptr;
  UsageProjectionChart* chart_ = nullptr;
  QWidget* gapView_ = nullptr;
  QLabel* gapMessage_ = nullptr;
  QPushButton* retry_ = nullptr;
  std::optional<UsageProjectionGap> loggedGap_;
  std::optional<ProviderUsage::Status> loggedStatus_;
};
