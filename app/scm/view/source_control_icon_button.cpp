#include "scm/view/source_control_icon_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/widgets/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"

SourceControlIconButton::SourceControlIconButton(const QString& symbol, const QString& help, QColor tint,
                                                 QWidget* parent)
    : QWidget(parent), symbol_(symbol), tint_(tint) {
  setFixedSize(20, 20);
  setToolTip(help);
  navigatorPointer(this);
}

void SourceControlIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(0.35);
  Symbols::paint(painter, symbol_, QRectF(rect()).adjusted(4, 4, -4, -4), tint_);
}

void SourceControlIconButton::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void SourceControlIconButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked = click_.release(event, rect());
  if (clicked && onClick) onClick();
}
