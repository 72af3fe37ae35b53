#include "usage/view/usage_burn_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_label.h"
#include "usage/usage_format.h"
#include "usage/view/usage_dot.h"
#include "usage/view/usage_tint.h"

UsageBurnStrip::UsageBurnStrip(const UsageBurn& burn, std::optional<QDateTime> resetsAt, UsageCardChrome chrome,
                               bool showRate, const QDateTime& now, QWidget* parent)
    : QWidget(parent), tint_(UsageTint::burn(burn.minutes)()), chrome_(chrome) {
  const bool radial = chrome.isRadial();
  const QColor secondary = radial ? UsageTint::white(0.5) : Theme::Colors::textTertiary();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(11, radial ? 0 : 6, 11, radial ? 0 : 6);
  row->setSpacing(7);
  row->addWidget(new UsageDot(7, tint_, this), 0, Qt::AlignVCenter);

  banner_ = PlainLabel::create(this, DisplayFonts::system(11));
  banner_->setObjectName(QStringLiteral("burnBanner"));
  banner_->setText(localizedFormat(QStringLiteral("Burn Banner"), {UsageFormat::minutesLabel(burn.minutes)}));
  PlainLabel::setTextColor(banner_, radial ? UsageTint::white(1) : Theme::Colors::textPrimary());
  row->addWidget(banner_, 0, Qt::AlignVCenter);

  if (!UsageFormat::resetsIn(resetsAt, now).isEmpty()) {
    reset_ = PlainLabel::create(this, DisplayFonts::system(10));
    reset_->setObjectName(QStringLiteral("burnReset"));
    reset_->setText(QStringLiteral("\u00B7 ") + UsageFormat::resetsLabel(resetsAt, now));
    PlainLabel::setTextColor(reset_, secondary);
    row->addWidget(reset_, 0, Qt::AlignVCenter);
  }
  row->addStretch(1);
  row->addSpacing(4);
  const auto whole = wholeRate(burn.tokensPerMinute);
  if (showRate && whole) {
    rate_ = PlainLabel::create(this, DisplayFonts::system(10));
    rate_->setObjectName(QStringLiteral("burnRate"));
    rate_->setText(localizedFormat(QStringLiteral("Tokens Per Minute"), {UsageFormat::tokens(*whole)}));
    PlainLabel::setTextColor(rate_, secondary);
    row->addWidget(rate_, 0, Qt::AlignVCenter);
  }
  setSizePolicy(QSizePolicy::Expanding, radial ? QSizePolicy::Expanding : QSizePolicy::Maximum);
}

std::optional<qint64> UsageBurnStrip::wholeRate(std::optional<double> tokensPerMinute) {
  if (!tokensPerMinute || !std::isfinite(*tokensPerMinute)) return std::nullopt;
  const double whole = std::trunc(*tokensPerMinute);
  // 2^63 is exact as a double; anything at or beyond it (or below -2^63) does not fit.
  if (whole >= 9223372036854775808.0 || whole < -9223372036854775808.0) return std::nullopt;
  return static_cast<qint64>(whole);
}

void UsageBurnStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double radius = chrome_.isRadial() ? 11 : 8;
  painter.setBrush(Theme::withOpacity(tint_, 0.18));
  painter.setPen(QPen(Theme::withOpacity(tint_, 0.42), 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
