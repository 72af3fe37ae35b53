#include "usage/view/usage_metric_bar.h"

#include <QPainter>
#include <QPainterPath>

#include "usage/view/usage_tint.h"

UsageMetricBar::UsageMetricBar(std::optional<double> percent, QColor accent, UsageCardChrome chrome, QWidget* parent)
    : QWidget(parent), percent_(percent), accent_(accent), chrome_(chrome) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UsageMetricBar::setPercent(std::optional<double> percent) {
  if (percent == percent_) return;
  percent_ = percent;
  update();
}

std::optional<QColor> UsageMetricBar::trackColor() const {
  if (!percent_) return std::nullopt;
  return chrome_.isRadial() ? UsageTint::white(0.14) : Theme::Colors::hairline();
}

std::optional<QColor> UsageMetricBar::fillColor() const {
  if (!percent_) return Theme::withOpacity(accent_, 0.28);
  const auto tint = UsageTint::quota(*percent_);
  if (!tint) return std::nullopt;
  return (*tint)();
}

double UsageMetricBar::fillFraction() const { return percent_ ? UsageTint::fill(*percent_) : 1.0; }

void UsageMetricBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF full = rect();
  const double radius = full.height() / 2;
  if (const auto track = trackColor()) {
    painter.setBrush(*track);
    painter.drawRoundedRect(full, radius, radius);
  }
  const auto fill = fillColor();
  const double width = full.width() * fillFraction();
  if (!fill || width <= 0) return;
  painter.setBrush(*fill);
  painter.drawRoundedRect(QRectF(full.left(), full.top(), width, full.height()), radius, radius);
}
