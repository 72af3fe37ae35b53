#include "usage/view/dashboard/usage_chart_tooltip.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "usage/dashboard/usage_projection_texts.h"

UsageChartTooltip::UsageChartTooltip(QWidget* host) : QWidget(host) {
  setObjectName(QStringLiteral("chartTooltip"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* lines = new QVBoxLayout(this);
  lines->setContentsMargins(8, 6, 8, 6);
  lines->setSpacing(2);
  percent_ = PlainLabel::create(this, DisplayFonts::system(10.5, QFont::DemiBold));
  PlainLabel::setTextColor(percent_, Theme::Colors::textPrimary());
  lines->addWidget(percent_);
  detail_ = PlainLabel::create(this, DisplayFonts::system(10, QFont::Normal));
  PlainLabel::setTextColor(detail_, Theme::Colors::textSecondary());
  lines->addWidget(detail_);
  hide();
}

void UsageChartTooltip::setPoint(const UsageProjectionPoint& point) {
  percent_->setText(UsageProjectionTexts::tooltipPercent(point.percent));
  detail_->setText(UsageProjectionTexts::tooltipDetail(point));
  adjustSize();
}

void UsageChartTooltip::place(double x, double bottom, double left, double right) {
  const double w = width();
  const double leftEdge = std::clamp(x - w / 2, left, std::max(left, right - w));
  move(int(std::lround(leftEdge)), int(std::lround(bottom - height())));
  raise();
}

QString UsageChartTooltip::percentText() const { return percent_->text(); }
QString UsageChartTooltip::detailText() const { return detail_->text(); }

void UsageChartTooltip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, 7, 7);
  painter.fillPath(shape, Theme::Colors::elevated());
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.drawPath(shape);
}
