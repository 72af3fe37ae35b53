#include "kit/widgets/keyboard/focus_ring_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

#include "kit/widgets/focus_ring.h"

namespace {

constexpr qreal kFocusFrameRadius = 4;

bool keyboardFocused(const QStyleOption& option) {
  return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

}  // namespace

FocusRingStyle::FocusRingStyle() = default;

void FocusRingStyle::install() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || qobject_cast<FocusRingStyle*>(QApplication::style()))
    return;
  QApplication::setStyle(new FocusRingStyle);
}

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
  if (element != PE_FrameFocusRect) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // Only a focus the keyboard brought: a click leaves no frame, as with the kit's own controls.
  if (!(option->state & State_KeyboardFocusChange) || option->rect.isEmpty()) return;
  FocusRing::paint(*painter, QRectF(option->rect), kFocusFrameRadius);
}

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  const auto* button = element == CE_PushButton ? qstyleoption_cast<const QStyleOptionButton*>(option) : nullptr;
  if (!button || !(button->features & QStyleOptionButton::Flat) || !keyboardFocused(*button)) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // Drawn without its focus by the base style, then ringed: one ring, whatever the base does.
  QStyleOptionButton unfocused = *button;
  unfocused.state &= ~State_HasFocus;
  QProxyStyle::drawControl(element, &unfocused, painter, widget);
  FocusRing::paint(*painter, QRectF(button->rect), kFocusFrameRadius);
}
