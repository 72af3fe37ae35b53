#include "usage/view/dashboard/usage_projection_chart.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "kit/appearance.h"
#include "kit/display_fonts.h"
#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "transcripts/usage_pricing.h"
#include "usage/usage_palette.h"
#include "usage/view/dashboard/usage_chart_tooltip.h"

namespace {

constexpr double kTopInset = 6;
constexpr double kDateRow = 16;
constexpr double kAxisGap = 6;
// A point symbol of 70 square points.
const double kDotRadius = std::sqrt(70.0 / M_PI);

QColor chartAlpha(QColor color, float opacity) {
  color.setAlphaF(color.alphaF() * opacity);
  return color;
}

QFont axisFont() { return DisplayFonts::system(9, QFont::Normal); }

QString axisPercent(int value) { return QLocale().toString(value) + QLocale().percent(); }

QPainterPath chartPath(const QList<QPointF>& points) {
  QPainterPath path;
  if (points.isEmpty()) return path;
  path.moveTo(points.first());
  for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  return path;
}

}  // namespace

UsageProjectionChart::UsageProjectionChart(QWidget* tooltipHost, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("projectionChart"));
  setFixedHeight(kHeight);
  setMouseTracking(true);
  tooltip_ = new UsageChartTooltip(tooltipHost ? tooltipHost : this);
  tint_ = UsagePalette::forModel(UsagePricing::shortName(QStringLiteral("claude-opus-5")))();
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this] {
    tint_ = UsagePalette::forModel(UsagePricing::shortName(QStringLiteral("claude-opus-5")))();
    marks_ = QPixmap();
    update();
  });
}

void UsageProjectionChart::setProjection(const UsageProjection& projection) {
  if (projection == projection_ && geometry_) return;
  projection_ = projection;
  geometry_.reset();
  marks_ = QPixmap();
  setSelectedDay(selectedDay_);
  update();
}

QRectF UsageProjectionChart::plotRect() const {
  const double axis = QFontMetricsF(axisFont()).horizontalAdvance(axisPercent(100)) + kAxisGap;
  return QRectF(axis, kTopInset, std::max(0.0, width() - axis - kTrailingSpace),
                std::max(0.0, height() - kTopInset - kDateRow));
}

const UsageChartGeometry& UsageProjectionChart::geometry() const {
  if (!geometry_) {
    geometry_.emplace(projection_, plotRect());
    dateLabels_.clear();
    for (const QDateTime& tick : geometry_->dateTicks())
      dateLabels_.append(DurationFormat::shortDate(tick, QStringLiteral("dMMM")));
  }
  return *geometry_;
}

void UsageProjectionChart::setSelectedDay(std::optional<QDateTime> day) {
  selectedDay_ = std::move(day);
  const std::optional<qsizetype> point = selectedDay_ ? geometry().nearestPoint(*selectedDay_) : std::nullopt;
  if (point == selectedPoint_ && tooltip_->isVisible() == point.has_value()) return;
  selectedPoint_ = point;
  if (selectedPoint_) {
    tooltip_->setPoint(projection_.points[*selectedPoint_]);
    placeTooltip();
    tooltip_->show();
  } else {
    tooltip_->hide();
  }
  update();
}

void UsageProjectionChart::placeTooltip() {
  if (!selectedPoint_) return;
  QWidget* host = tooltip_->parentWidget();
  const QPointF at = geometry().position(*selectedPoint_);
  const QPoint origin = host == this ? QPoint() : mapTo(host, QPoint(0, 0));
  tooltip_->place(origin.x() + at.x(), origin.y() + plotRect().top() - kTooltipGap, origin.x(), origin.x() + width());
}

void UsageProjectionChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  geometry_.reset();
  marks_ = QPixmap();
  placeTooltip();
}

void UsageProjectionChart::mouseMoveEvent(QMouseEvent* event) {
  const QRectF plot = plotRect();
  const QPointF at = event->position();
  if (at.x() >= plot.left() && at.x() <= plot.right() && at.y() >= plot.top() && at.y() <= plot.bottom())
    setSelectedDay(geometry().dateAt(at.x()));
  else
    setSelectedDay(std::nullopt);
}

void UsageProjectionChart::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setSelectedDay(std::nullopt);
}

void UsageProjectionChart::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  tooltip_->hide();
}

void UsageProjectionChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, marks());
  painter.setRenderHint(QPainter::Antialiasing);
  paintSelection(painter);
}

const QPixmap& UsageProjectionChart::marks() const {
  const qreal ratio = devicePixelRatioF();
  if (!marks_.isNull() && marks_.devicePixelRatio() == ratio) return marks_;
  marks_ = QPixmap(size() * ratio);
  marks_.setDevicePixelRatio(ratio);
  marks_.fill(Qt::transparent);
  QPainter painter(&marks_);
  painter.setRenderHint(QPainter::Antialiasing);
  const UsageChartGeometry& g = geometry();
  if (const auto band = g.band())
    painter.fillRect(QRectF(QPointF(band->first, g.plot().top()), QPointF(band->second, g.plot().bottom())),
                     chartAlpha(Theme::Colors::deny(), 0.12f));
  paintGrid(painter);
  paintSeries(painter);
  return marks_;
}

void UsageProjectionChart::paintGrid(QPainter& painter) const {
  const UsageChartGeometry& g = geometry();
  const QRectF plot = g.plot();
  painter.setFont(axisFont());
  const QFontMetricsF metrics(axisFont());
  for (int mark : {0, 50, 100}) {
    const double y = g.y(mark);
    painter.setPen(QPen(Theme::Colors::hairline(), 1));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(Theme::Colors::textTertiary());
    const QRectF label(0, y - metrics.height() / 2, plot.left() - kAxisGap, metrics.height());
    painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, axisPercent(mark));
  }
  // The limit rule, and its label in the trailing space.
  const double limit = g.y(UsageChartGeometry::kLimit);
  painter.setPen(QPen(Theme::Colors::textTertiary(), 1));
  painter.drawLine(QPointF(plot.left(), limit), QPointF(plot.right(), limit));
  painter.setPen(Theme::Colors::textSecondary());
  painter.drawText(QRectF(plot.right() + 3, limit - metrics.height() / 2, kTrailingSpace - 3, metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, localized(QStringLiteral("Limit Metric")));
  painter.setPen(Theme::Colors::textTertiary());
  for (qsizetype i = 0; i < g.dateTicks().size() && i < dateLabels_.size(); ++i) {
    const double x = g.x(g.dateTicks()[i]);
    painter.drawText(QRectF(x - 30, plot.bottom() + 3, 60, kDateRow - 3), Qt::AlignHCenter | Qt::AlignTop,
                     dateLabels_[i]);
  }
}

void UsageProjectionChart::paintSeries(QPainter& painter) const {
  const UsageChartGeometry& g = geometry();
  const QList<QPointF>& measured = g.measuredLine();
  if (!measured.isEmpty()) {
    QPainterPath area = chartPath(measured);
    area.lineTo(measured.last().x(), g.y(0));
    area.lineTo(measured.first().x(), g.y(0));
    area.closeSubpath();
    painter.fillPath(area, chartAlpha(tint_, 0.14f));
    painter.setPen(QPen(tint_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chartPath(measured));
  }
  if (g.projectedLine().size() >= 2) {
    QPen dashed(chartAlpha(tint_, 0.55f), 2, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    // Dash lengths are in pen widths: 3 on, 3.5 off.
    dashed.setDashPattern({1.5, 1.75});
    painter.setPen(dashed);
    painter.drawPath(chartPath(g.projectedLine()));
  }
  if (!measured.isEmpty()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint_);
    painter.drawEllipse(measured.last(), kDotRadius, kDotRadius);
  }
}

void UsageProjectionChart::paintSelection(QPainter& painter) const {
  if (!selectedPoint_) return;
  const UsageChartGeometry& g = geometry();
  const double x = g.position(*selectedPoint_).x();
  painter.setPen(QPen(Theme::Colors::textTertiary(), 1));
  painter.drawLine(QPointF(x, g.plot().top()), QPointF(x, g.plot().bottom()));
}
