#include "report/view/report_figure_card.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/fitting_label.h"
#include "report/view/report_view_style.h"

namespace {

struct CardSizes {
  qreal valueSize;
  qreal spacing;
  int padding;
  qreal radius;
};

CardSizes sizesOf(ReportFigureCard::Variant variant) {
  if (variant == ReportFigureCard::Variant::kpi) return {26, -0.5, 12, 12};
  return {17, -0.3, 8, 8};
}

}  // namespace

ReportFigureCard::ReportFigureCard(Variant variant, const QString& titleKey, const QString& value,
                                   Theme::DynamicColor tint, const std::optional<QString>& caption, QWidget* parent)
    : QWidget(parent), radius_(sizesOf(variant).radius), tint_(tint) {
  const CardSizes sizes = sizesOf(variant);
  setObjectName(titleKey);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(sizes.padding, sizes.padding, sizes.padding, sizes.padding);
  column->setSpacing(2);
  column->addWidget(ReportViewStyle::label(localized(titleKey), ReportViewStyle::font(9, QFont::DemiBold, 0.7),
                                           Theme::Colors::textTertiary, this));
  QFont valueFont = DisplayFonts::tabularDigits(ReportViewStyle::font(sizes.valueSize, QFont::DemiBold));
  valueFont.setLetterSpacing(QFont::AbsoluteSpacing, sizes.spacing);
  value_ = new FittingLabel(value, valueFont, tint, 0.6, this);
  column->addWidget(value_);
  if (caption) {
    caption_ = ReportViewStyle::wrapping(*caption, ReportViewStyle::font(9), Theme::Colors::textTertiary, this);
    caption_->setMaximumHeight(caption_->fontMetrics().lineSpacing() * 2 + 1);
    column->addWidget(caption_);
  }
  column->addStretch(1);
}

void ReportFigureCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.setBrush(Theme::Colors::surface());
  painter.drawRoundedRect(box, radius_, radius_);
}
