#include "card/view/controls/card_apply_button.h"

#include <QPainter>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"

CardApplyButton::CardApplyButton(Form form, QWidget* parent) : QWidget(parent), form_(form) {
  setCursor(Qt::PointingHandCursor);
  setToolTip(localized(QStringLiteral("Cockpit Vault Restart Help")));
  setFixedSize(sizeHint());
}

QFont CardApplyButton::labelFont() const {
  QFont font = this->font();
  font.setPointSizeF(10);
  font.setWeight(QFont::DemiBold);
  return font;
}

QSize CardApplyButton::sizeHint() const {
  if (form_ == Form::compact) return {23, 23};
  return {QFontMetrics(labelFont()).horizontalAdvance(localized(QStringLiteral("Vault Apply"))) + 2, 14};
}

void CardApplyButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (form_ == Form::compact) {
    Symbols::paint(painter, QStringLiteral("arrow.clockwise"), QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5),
                   Theme::Colors::accent());
    return;
  }
  painter.setFont(labelFont());
  painter.setPen(Theme::Colors::accent());
  painter.drawText(rect(), Qt::AlignCenter, localized(QStringLiteral("Vault Apply")));
}

void CardApplyButton::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void CardApplyButton::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.release(event, rect()) && onClick) onClick();
}

void CardApplyButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
