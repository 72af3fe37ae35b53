#include "cockpit/view/cockpit_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"
#include "kit/display_fonts.h"

namespace {
constexpr qreal kBannerSymbolSize = 10;
constexpr qreal kBannerTextSize = 11;
constexpr qreal kBannerRadius = 8;
}  // namespace

CockpitBanner::CockpitBanner(Theme::DynamicColor tint, Theme::DynamicColor fill, QFont::Weight textWeight,
                             QWidget* parent)
    : QWidget(parent), tint_(tint), fill_(fill) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 5, 8, 5);
  row->setSpacing(4);
  text_ = PlainLabel::create(this, DisplayFonts::system(kBannerTextSize, textWeight));
  text_->setObjectName(QStringLiteral("bannerText"));
  PlainLabel::setTextColor(text_, tint_());
  detail_ = PlainLabel::create(this, DisplayFonts::system(kBannerTextSize));
  detail_->setObjectName(QStringLiteral("bannerDetail"));
  PlainLabel::setTextColor(detail_, Theme::Colors::textSecondary());
  detail_->hide();
  row->addWidget(text_);
  row->addWidget(detail_);
  row->addStretch(1);
}

void CockpitBanner::setContent(const QString& symbol, const QString& text, const QString& detail) {
  auto* row = static_cast<QHBoxLayout*>(layout());
  if (symbol != symbol_ || !icon_) {
    symbol_ = symbol;
    delete icon_;
    icon_ = new SymbolView(symbol, kBannerSymbolSize, tint_, this);
    icon_->setObjectName(QStringLiteral("bannerSymbol"));
    row->insertWidget(0, icon_);
  }
  text_->setText(text);
  detail_->setText(detail);
  detail_->setVisible(!detail.isEmpty());
}

QPushButton* CockpitBanner::setButton(const QString& text, Theme::DynamicColor color) {
  if (!button_) {
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("bannerButton"));
    button_->setFlat(true);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setFont(DisplayFonts::system(kBannerTextSize));
    layout()->addWidget(button_);
  }
  button_->setText(text);
  button_->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 0; }")
          .arg(color().name(QColor::HexArgb)));
  return button_;
}

QString CockpitBanner::text() const { return text_->text(); }
QString CockpitBanner::detail() const { return detail_->isHidden() ? QString() : detail_->text(); }

void CockpitBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = fill_();
  fill.setAlphaF(float(kFillOpacity));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), kBannerRadius, kBannerRadius);
}
