#include "usage/view/dashboard/usage_model_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/fitting_label.h"
#include "kit/widgets/plain_label.h"
#include "usage/dashboard/usage_dashboard_text.h"
#include "usage/dashboard/usage_project_rows.h"
#include "usage/usage_format.h"
#include "usage/usage_palette.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

constexpr int kSwatch = 8;
constexpr int kSideMargin = 10;

QLabel* modelFigure(QWidget* parent, qreal size, QFont::Weight weight, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::tabularDigits(DisplayFonts::system(size, weight)));
  PlainLabel::setTextColor(label, color);
  return label;
}

}  // namespace

UsageModelRow::UsageModelRow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("modelRow"));
  auto* row = new QHBoxLayout(this);
  // The swatch is painted in the left margin's first 8 points.
  row->setContentsMargins(kSideMargin + kSwatch + 8, 6, kSideMargin, 6);
  row->setSpacing(8);
  auto* left = new QVBoxLayout;
  left->setSpacing(1);
  name_ = new FittingLabel(QString(), DisplayFonts::system(12.5, QFont::Medium), Theme::Colors::textPrimary, 1.0, this);
  left->addWidget(name_);
  tokens_ = modelFigure(this, 10.5, QFont::Normal, Theme::Colors::textTertiary());
  left->addWidget(tokens_);
  row->addLayout(left, 1);
  row->addSpacing(6);
  auto* right = new QVBoxLayout;
  right->setSpacing(1);
  cost_ = modelFigure(this, 12.5, QFont::DemiBold, Theme::Colors::textPrimary());
  right->addWidget(cost_, 0, Qt::AlignRight);
  perTurn_ = modelFigure(this, 10, QFont::Normal, Theme::Colors::textTertiary());
  right->addWidget(perTurn_, 0, Qt::AlignRight);
  row->addLayout(right);
}

void UsageModelRow::setModel(const UsageSlice& model) {
  swatch_ = UsagePalette::forModel(model.label)();
  name_->setText(model.label);
  tokens_->setText(UsageFormat::tokens(model.tokens));
  cost_->setText(UsageProjectRows::cost(model));
  cost_->setToolTip(PlainTooltip::of(UsageDashboardText::noPriceHint(model.label).value_or(QString())));
  perTurn_->setText(UsageProjectRows::perTurn(model));
  update();
}

void UsageModelRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(kSideMargin, (height() - kSwatch) / 2.0, kSwatch, kSwatch), 2, 2);
  painter.fillPath(shape, swatch_);
}
