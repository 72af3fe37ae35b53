#include "teams/view/sidebar_icon_button.h"

#include <QPainter>
#include <QPainterPath>

#include "kit/widgets/symbols.h"

SidebarIconButton::SidebarIconButton(const QString& icon, const QString& help, Theme::DynamicColor tint, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), tint_(tint) {
  setToolTip(help);
  setFixedSize(16, 16);
  setCursor(Qt::ArrowCursor);
}

void SidebarIconButton::setIcon(const QString& icon) {
  icon_ = icon;
  update();
}

void SidebarIconButton::setTint(Theme::DynamicColor tint) {
  tint_ = tint;
  update();
}

void SidebarIconButton::enterEvent(QEnterEvent*) {
  hovering_ = true;
  update();
}

void SidebarIconButton::leaveEvent(QEvent*) {
  hovering_ = false;
  update();
}

void SidebarIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (hovering_) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, Theme::Colors::rowFill());
  }
  Symbols::paint(p, icon_, QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5),
                 hovering_ ? Theme::Colors::textPrimary() : tint_());
}
