#include "usage/view/usage_metric_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/widgets/plain_label.h"
#include "usage/view/usage_metric_bar.h"
#include "usage/view/usage_tint.h"

namespace {

QLabel* metricLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, font);
  label->setText(text);
  PlainLabel::setTextColor(label, color);
  return label;
}

}  // namespace

UsageMetricRow::UsageMetricRow(const UsageMetric& metric, QColor accent, UsageCardChrome chrome, QWidget* parent)
    : QWidget(parent), radial_(chrome.isRadial()) {
  const bool radial = radial_;
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(3);

  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  label_ = metricLabel(this, metric.label, DisplayFonts::system(DisplayFonts::TextStyle::caption2, QFont::DemiBold),
                       radial ? UsageTint::white(0.9) : Theme::Colors::textSecondary());
  line->addWidget(label_);
  if (radial && !metric.sub.isEmpty()) {
    sub_ = metricLabel(this, subText(metric.sub, true), DisplayFonts::system(9), UsageTint::white(0.5));
    line->addWidget(sub_);
  }
  line->addStretch(1);
  line->addSpacing(2);
  value_ = metricLabel(this, metric.value, DisplayFonts::system(DisplayFonts::TextStyle::caption2, QFont::Bold),
                       radial ? UsageTint::white(1) : Theme::Colors::textPrimary());
  line->addWidget(value_);
  stack->addLayout(line);

  bar_ = new UsageMetricBar(metric.percent, accent, chrome, this);
  stack->addWidget(bar_);

  if (!radial && !metric.sub.isEmpty()) {
    sub_ = metricLabel(this, subText(metric.sub, false), DisplayFonts::system(9), Theme::Colors::textTertiary());
    stack->addWidget(sub_);
  }
}

QString UsageMetricRow::subText(const QString& sub, bool radial) { return radial ? QStringLiteral("\u00B7 ") + sub : sub; }

void UsageMetricRow::setMetric(const UsageMetric& metric) {
  label_->setText(metric.label);
  value_->setText(metric.value);
  if (sub_) sub_->setText(subText(metric.sub, radial_));
  bar_->setPercent(metric.percent);
}
