// One metric of a quota card: its label, value and sub-text over its capsule bar. In the radial
// chrome the sub-text follows the label on the same line; in the menu chrome it sits under the bar.
// A new reading of the same shape is set in place.
#pragma once

#include <QWidget>

#include "usage/provider_usage.h"
#include "usage/view/usage_card_chrome.h"

class QLabel;
class UsageMetricBar;

class UsageMetricRow : public QWidget {
  Q_OBJECT
 public:
  UsageMetricRow(const UsageMetric& metric, QColor accent, UsageCardChrome chrome, QWidget* parent = nullptr);

  // Whether `metric` fits this row's parts (a sub-text line or none), so that `setMetric` can show it.
  bool fits(const UsageMetric& metric) const { return (sub_ != nullptr) == !metric.sub.isEmpty(); }
  // Shows a metric that fits in place.
  void setMetric(const UsageMetric& metric);

  QLabel* label() const { return label_; }
  QLabel* value() const { return value_; }
  QLabel* sub() const { return sub_; }  // none when the metric has no sub-text
  UsageMetricBar* bar() const { return bar_; }

 private:
  static QString subText(const QString& sub, bool radial);

  bool radial_ = false;
  QLabel* label_ = nullptr;
  QLabel* value_ = nullptr;
  QLabel* sub_ = nullptr;
  UsageMetricBar* bar_ = nullptr;
};
