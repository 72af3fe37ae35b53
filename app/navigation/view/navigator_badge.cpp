#include "navigation/view/navigator_badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "navigation/navigator_badge_look.h"

namespace {
constexpr qreal kBadgePadX = 5;
constexpr qreal kBadgePadY = 2;
constexpr qreal kBadgeSpacing = 3;
constexpr qreal kBadgeIcon = 8;

QFont badgeFont() { return DisplayFonts::system(8, QFont::DemiBold); }
}  // namespace

NavigatorBadge::NavigatorBadge(QString text, Theme::DynamicColor fill, Theme::DynamicColor ink,
                               std::optional<QString> icon, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), fill_(fill), ink_(ink), icon_(std::move(icon)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

NavigatorBadge::NavigatorBadge(const NavigatorBadgeLook& look, QWidget* parent)
    : NavigatorBadge(look.text, look.fill, look.ink, look.icon, parent) {
  shortText_ = look.shortText;
}

QString NavigatorBadge::shownText() const { return compact_ && shortText_ ? *shortText_ : text_; }

void NavigatorBadge::setCompact(bool compact) {
  compact = compact && shortText_.has_value();
  if (compact == compact_) return;
  compact_ = compact;
  updateGeometry();
  update();
}

int NavigatorBadge::wholeWidth() const { return idealSize(text_, icon_.has_value()).width(); }

int NavigatorBadge::shortWidth() const { return idealSize(shortText_.value_or(text_), icon_.has_value()).width(); }

void NavigatorBadge::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

QSize NavigatorBadge::idealSize(const QString& text, bool hasIcon) {
  const QFontMetricsF metrics(badgeFont());
  qreal width = 2 * kBadgePadX + metrics.horizontalAdvance(text);
  if (hasIcon) width += kBadgeIcon + (text.isEmpty() ? 0 : kBadgeSpacing);
  const qreal height = std::max(metrics.height(), kBadgeIcon) + 2 * kBadgePadY;
  return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize NavigatorBadge::sizeHint() const { return idealSize(shownText(), icon_.has_value()); }

void NavigatorBadge::paint(QPainter& p, const QRectF& bounds, const QString& text, const QColor& fill,
                           const QColor& ink, const std::optional<QString>& icon) {
  QPainterPath capsule;
  capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
  p.fillPath(capsule, fill);
  qreal x = bounds.left() + kBadgePadX;
  if (icon) {
    Symbols::paint(p, *icon, QRectF(x, bounds.center().y() - kBadgeIcon / 2, kBadgeIcon, kBadgeIcon), ink);
    x += kBadgeIcon + kBadgeSpacing;
  }
  const QFontMetricsF metrics(badgeFont());
  p.setFont(badgeFont());
  p.setPen(ink);
  p.drawText(QPointF(x, bounds.center().y() + (metrics.ascent() - metrics.descent()) / 2), text);
}

void NavigatorBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p, QRectF(rect()), shownText(), fill_(), ink_(), icon_);
}
