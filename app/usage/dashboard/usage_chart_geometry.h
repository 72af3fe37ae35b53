// Where the weekly projection chart puts its marks inside a plot rectangle: the time scale from
// the first point to the later of the last point and the reset, the percent scale from 0 to
// max(1.05 × the percent at reset, 115), every point's position (computed once per projection and
// plot), the overrun band, at most four date ticks on local day starts, and the point nearest to
// a pointer's date. Values that are not finite never reach a coordinate: such a point is left
// out. Pure value, any thread.
#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

#include "usage/usage_projection.h"

class UsageChartGeometry {
 public:
  static constexpr int kMaxDateTicks = 4;
  static constexpr double kLimit = 100;

  UsageChartGeometry(const UsageProjection& projection, const QRectF& plot);

  const QRectF& plot() const { return plot_; }
  const QDateTime& start() const { return start_; }
  const QDateTime& end() const { return end_; }
  double scaleTop() const { return scaleTop_; }
  double x(const QDateTime& date) const;
  double y(double percent) const;
  QDateTime dateAt(double x) const;

  // The measured points and the projected line (from the last measured point on), as positions.
  const QList<QPointF>& measuredLine() const { return measured_; }
  const QList<QPointF>& projectedLine() const { return projected_; }
  // The band's left and right edges, from the crossing to the reset; none without a crossing.
  std::optional<std::pair<double, double>> band() const { return band_; }
  // Local day starts inside the time scale, every ceil(days ÷ 4) days.
  const QList<QDateTime>& dateTicks() const { return ticks_; }
  // The index in the projection's points of the point nearest `date` (the earlier on a tie).
  std::optional<qsizetype> nearestPoint(const QDateTime& date) const;
  // The position of point `index` of the projection's points.
  QPointF position(qsizetype index) const;

 private:
  QList<QPointF> positions(const QList<UsageProjectionPoint>& points) const;
  void buildTicks();

  QList<QDateTime> dates_;
  QList<double> percents_;
  QRectF plot_;
  QDateTime start_;
  QDateTime end_;
  double scaleTop_ = 115;
  QList<QPointF> measured_;
  QList<QPointF> projected_;
  std::optional<std::pair<double, double>> band_;
  QList<QDateTime> ticks_;
};
