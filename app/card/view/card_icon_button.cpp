#include "card/view/card_icon_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/widgets/card_chrome.h"
#include "kit/widgets/symbols.h"

CardIconButton::CardIconButton(const QString& icon, const QString& help, bool destructive, QWidget* parent)
    : QWidget(parent), icon_(icon), destructive_(destructive) {
  setToolTip(help);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_Hover);
}

void CardIconButton::setIcon(const QString& icon) {
  if (icon == icon_) return;
  icon_ = icon;
  update();
}

QColor CardIconButton::foreground() const {
  const CardChrome chrome = CardChrome::of(this);
  if (!hovering_) return chrome.tertiary();
  return destructive_ ? Theme::Colors::deny() : chrome.primary();
}

QColor CardIconButton::background() const {
  if (!hovering_) return Qt::transparent;
  return destructive_ ? Theme::withOpacity(Theme::Colors::deny(), 0.14) : CardChrome::of(this).hover();
}

void CardIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fill = background();
  if (fill.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  Symbols::paint(painter, icon_, QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5), foreground());
}

void CardIconButton::enterEvent(QEnterEvent*) {
  hovering_ = true;
  update();
}

void CardIconButton::leaveEvent(QEvent*) {
  hovering_ = false;
  click_.cancel();
  update();
}

void CardIconButton::mousePressEvent(QMouseEvent* event) {
  click_.press(event);
}

void CardIconButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = click_.release(event, rect());
  if (click && onClick) onClick();
}

// A quick second click is another click, never the card's double click.
void CardIconButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
