#include "usage/dashboard/usage_chart_geometry.h"

#include <algorithm>
#include <cmath>

#include "usage/dashboard/usage_projection_texts.h"

UsageChartGeometry::UsageChartGeometry(const UsageProjection& projection, const QRectF& plot)
    : plot_(plot), scaleTop_(UsageProjectionTexts::scaleTop(projection.percentAtReset)) {
  for (const UsageProjectionPoint& point : projection.points) {
    dates_.append(point.date);
    percents_.append(point.percent);
  }
  if (!dates_.isEmpty()) {
    start_ = dates_.first();
    end_ = std::max(dates_.last(), projection.resetsAt.isValid() ? projection.resetsAt : dates_.last());
  } else {
    start_ = end_ = projection.resetsAt;
  }
  measured_ = positions(projection.measured());
  projected_ = positions(projection.projected());
  if (projection.crossing) band_ = std::pair{x(*projection.crossing), x(projection.resetsAt)};
  buildTicks();
}

double UsageChartGeometry::x(const QDateTime& date) const {
  const double span = double(start_.msecsTo(end_));
  if (span <= 0) return plot_.left();
  const double at = double(start_.msecsTo(date)) / span;
  return plot_.left() + std::clamp(at, 0.0, 1.0) * plot_.width();
}

double UsageChartGeometry::y(double percent) const {
  const double at = std::clamp(percent / scaleTop_, 0.0, 1.0);
  return plot_.bottom() - at * plot_.height();
}

QDateTime UsageChartGeometry::dateAt(double atX) const {
  const double at = plot_.width() > 0 ? std::clamp((atX - plot_.left()) / plot_.width(), 0.0, 1.0) : 0;
  return start_.addMSecs(qint64(std::llround(at * double(start_.msecsTo(end_)))));
}

QList<QPointF> UsageChartGeometry::positions(const QList<UsageProjectionPoint>& points) const {
  QList<QPointF> line;
  for (const UsageProjectionPoint& point : points)
    if (std::isfinite(point.percent)) line.append(QPointF(x(point.date), y(point.percent)));
  return line;
}

QPointF UsageChartGeometry::position(qsizetype index) const {
  const double percent = std::isfinite(percents_[index]) ? percents_[index] : 0;
  return QPointF(x(dates_[index]), y(percent));
}

std::optional<qsizetype> UsageChartGeometry::nearestPoint(const QDateTime& date) const {
  std::optional<qsizetype> best;
  qint64 bestGap = 0;
  for (qsizetype i = 0; i < dates_.size(); ++i) {
    const qint64 gap = std::abs(dates_[i].msecsTo(date));
    // Strictly nearer only: on a tie the earlier point, met first, stays.
    if (!best || gap < bestGap) {
      best = i;
      bestGap = gap;
    }
  }
  return best;
}

void UsageChartGeometry::buildTicks() {
  if (!start_.isValid() || !end_.isValid()) return;
  const QDate first = start_.toLocalTime().date();
  QDate day = first.startOfDay() < start_ ? first.addDays(1) : first;
  const QDate last = end_.toLocalTime().date();
  const qint64 days = day.daysTo(last) + 1;
  if (days <= 0) return;
  const qint64 step = (days + kMaxDateTicks - 1) / kMaxDateTicks;
  for (; day <= last && ticks_.size() < kMaxDateTicks; day = day.addDays(step)) {
    const QDateTime at = day.startOfDay();
    if (at >= start_ && at <= end_) ticks_.append(at);
  }
}
