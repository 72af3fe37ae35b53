// The weekly projection chart, 132 points high, painted with QPainter: the overrun band from the
// crossing to the reset, the limit rule at 100 with "Limit Metric" in the 34-point space after
// it, the grid at 0, 50 and 100 with the locale's percent labels, the measured area and line,
// the dashed projected line from the last measured point on, a dot on the latest reading, up to
// four date labels, and while the pointer is over the plot a rule at the nearest day with its
// tooltip. Marks are joined linearly. Positions, and a picture of every mark but the selection,
// are made once per projection, size and appearance; the pointer only moves the selection.
// Main thread.
#pragma once

#include <QDateTime>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "usage/dashboard/usage_chart_geometry.h"
#include "usage/usage_projection.h"

class UsageChartTooltip;

class UsageProjectionChart : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 132;
  static constexpr double kTrailingSpace = 34;
  static constexpr double kTooltipGap = 6;

  // The tooltip is a child of `tooltipHost` (this chart when none).
  explicit UsageProjectionChart(QWidget* tooltipHost, QWidget* parent = nullptr);

  void setProjection(const UsageProjection& projection);
  const UsageProjection& projection() const { return projection_; }
  // The day under the pointer; drives the selection rule and the tooltip.
  const std::optional<QDateTime>& selectedDay() const { return selectedDay_; }
  void setSelectedDay(std::optional<QDateTime> day);
  std::optional<qsizetype> selectedPoint() const { return selectedPoint_; }
  // The marks' plot inside the chart, and their geometry at the chart's current size.
  QRectF plotRect() const;
  const UsageChartGeometry& geometry() const;
  UsageChartTooltip* tooltip() const { return tooltip_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  const QPixmap& marks() const;
  void paintGrid(QPainter& painter) const;
  void paintSeries(QPainter& painter) const;
  void paintSelection(QPainter& painter) const;
  void placeTooltip();

  UsageProjection projection_;
  mutable std::optional<UsageChartGeometry> geometry_;
  // The date ticks' texts, formatted once per geometry (the date formatter is costly).
  mutable QStringList dateLabels_;
  mutable QPixmap marks_;
  std::optional<QDateTime> selectedDay_;
  std::optional<qsizetype> selectedPoint_;
  UsageChartTooltip* tooltip_ = nullptr;
  QColor tint_;
};
