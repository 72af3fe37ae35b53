#include "card/view/controls/card_bar_icon_button.h"

#include <QPainter>

#include "kit/widgets/card_chrome.h"
#include "kit/widgets/plain_tooltip.h"
#include "kit/widgets/symbols.h"

CardBarIconButton::CardBarIconButton(const QString& symbol, const QString& help, QWidget* parent)
    : QWidget(parent), symbol_(symbol) {
  setToolTip(help);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_Hover);
}

void CardBarIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const CardChrome chrome = CardChrome::of(this);
  QColor color = hovering_ && isEnabled() ? QColor(chrome.primary()) : QColor(chrome.tertiary());
  if (!isEnabled()) color.setAlphaF(color.alphaF() * 0.45);
  Symbols::paint(painter, symbol_, QRectF(rect()).adjusted(4, 4, -4, -4), color);
}

void CardBarIconButton::enterEvent(QEnterEvent*) {
  hovering_ = true;
  update();
}

void CardBarIconButton::leaveEvent(QEvent*) {
  hovering_ = false;
  click_.cancel();
  update();
}

void CardBarIconButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

void CardBarIconButton::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void CardBarIconButton::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.release(event, rect()) && onClick) onClick();
}

void CardBarIconButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
