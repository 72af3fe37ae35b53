// The capsule bar of one usage metric, 4 high: a track with a fill of the quota colour when the
// metric has a percentage, else one capsule in the provider's accent at 28 %.
#pragma once

#include <QWidget>
#include <optional>

#include "usage/view/usage_card_chrome.h"

class UsageMetricBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 4;

  UsageMetricBar(std::optional<double> percent, QColor accent, UsageCardChrome chrome, QWidget* parent = nullptr);

  void setPercent(std::optional<double> percent);

  // What is drawn, for the views' tests: the track (none without a percentage), the fill's colour
  // and the fraction of the width it covers.
  std::optional<QColor> trackColor() const;
  std::optional<QColor> fillColor() const;
  double fillFraction() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<double> percent_;
  QColor accent_;
  UsageCardChrome chrome_;
};
