// The projection chart's callout for one day: the percent of the limit over the day's cost (or
// "Projected Label", "Partial Day Label"), on an elevated rounded fill with a hairline border. It
// is a child of the dashboard's content rather than of the chart, so it may stand above the chart;
// it never takes the pointer. Main thread.
#pragma once

#include <QWidget>

class QLabel;
struct UsageProjectionPoint;

class UsageChartTooltip : public QWidget {
  Q_OBJECT
 public:
  explicit UsageChartTooltip(QWidget* host);

  void setPoint(const UsageProjectionPoint& point);
  // Centres the callout on `x` with its bottom edge at `bottom`, both in the host's coordinates,
  // kept between `left` and `right` sideways.
  void place(double x, double bottom, double left, double right);
  QString percentText() const;
  QString detailText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* percent_ = nullptr;
  QLabel* detail_ = nullptr;
};
