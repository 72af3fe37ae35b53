#include "usage/view/dashboard/usage_metric_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/fitting_label.h"
#include "kit/widgets/plain_label.h"
#include "usage/view/dashboard/usage_bar_track.h"

namespace {

constexpr qreal kCardRadius = 11;
constexpr double kValueMinimumScale = 0.6;

QColor cardAlpha(QColor color, float alpha) {
  color.setAlphaF(alpha);
  return color;
}

}  // namespace

Theme::DynamicColor usageCardTint(UsageMetricCardData::Tint tint) {
  switch (tint) {
    case UsageMetricCardData::Tint::deny:
      return Theme::Colors::deny;
    case UsageMetricCardData::Tint::allow:
      return Theme::Colors::allow;
    case UsageMetricCardData::Tint::primary:
      break;
  }
  return Theme::Colors::textPrimary;
}

UsageMetricCard::UsageMetricCard(const UsageMetricCardData& data, QWidget* parent) : QWidget(parent), data_(data) {
  setObjectName(QStringLiteral("metricCard"));
  // Cards share the row by their stretch alone, whatever their texts.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(14, 12, 14, 12);
  stack->setSpacing(9);
  QFont captionFont = DisplayFonts::system(9, QFont::DemiBold);
  captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
  QLabel* caption = PlainLabel::create(this, captionFont);
  caption->setText(localized(data.labelKey));
  PlainLabel::setTextColor(caption, Theme::Colors::textTertiary());
  stack->addWidget(caption);
  QFont valueFont = DisplayFonts::system(27, QFont::DemiBold);
  valueFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
  valueFont.setStrikeOut(data.strike);
  value_ = new FittingLabel(data.value, valueFont, usageCardTint(data.tint), kValueMinimumScale, this);
  value_->setObjectName(QStringLiteral("metricValue"));
  stack->addWidget(value_);
  stack->addWidget(buildShareLine());
}

QWidget* UsageMetricCard::buildShareLine() {
  auto* line = new QWidget(this);
  line->setFixedHeight(14);
  if (!data_.share) return line;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(7);
  bar_ = new UsageBarTrack(4, line);
  bar_->setFraction(*data_.share, cardAlpha(usageCardTint(data_.tint)(), 0.9f));
  row->addWidget(bar_, 1, Qt::AlignVCenter);
  share_ = PlainLabel::create(line, DisplayFonts::tabularDigits(DisplayFonts::system(10, QFont::DemiBold)));
  share_->setObjectName(QStringLiteral("metricShare"));
  share_->setText(UsageCostCards::shareText(*data_.share));
  share_->setFixedWidth(32);
  share_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlainLabel::setTextColor(share_, Theme::Colors::textTertiary());
  row->addWidget(share_);
  return line;
}

void UsageMetricCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
  painter.fillPath(card, Theme::Colors::rowFill());
  if (!data_.emphasized) return;
  // Drawn inside the edge: the pen's middle runs 0.75 in.
  QPen border(cardAlpha(Theme::Colors::accent(), 0.45f), 1.5);
  painter.setPen(border);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), kCardRadius - 0.75, kCardRadius - 0.75);
}
