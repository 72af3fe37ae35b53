#include "kit/widgets/icon_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/widgets/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"
#include "kit/theme.h"

IconButton::IconButton(const QString& symbol, const QString& help, QWidget* parent)
    : QWidget(parent), symbol_(symbol) {
  setToolTip(help);
  setFixedSize(22, 22);
  setAttribute(Qt::WA_Hover);
  navigatorPointer(this);
}

void IconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (hover_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Colors::rowFill());
    painter.drawEllipse(QRectF(rect()));
  }
  QColor ink = hover_ ? Theme::Colors::textPrimary() : Theme::Colors::textSecondary();
  if (!isEnabled()) {
    ink = Theme::Colors::textTertiary();
    ink.setAlphaF(ink.alphaF() * 0.4);
  }
  Symbols::paint(painter, symbol_, QRectF(rect()).adjusted(5, 5, -5, -5), ink);
}

void IconButton::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void IconButton::leaveEvent(QEvent*) {
  hover_ = false;
  pressed_ = false;
  update();
}

void IconButton::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void IconButton::mouseReleaseEvent(QMouseEvent* event) {
  if (pressed_ && rect().contains(event->position().toPoint()) && onClick) onClick();
  pressed_ = false;
}
