#include "kit/widgets/keyable_panel.h"

#include <QEvent>

#include "kit/widgets/floating_panel.h"

KeyablePanel::KeyablePanel(QWidget* parent) : QWidget(parent) { FloatingPanel::configure(this); }

void KeyablePanel::becomeKey() { FloatingPanel::takeFocus(this); }

void KeyablePanel::moveEvent(QMoveEvent*) {
  if (onMoved) onMoved();
}

void KeyablePanel::hideEvent(QHideEvent*) { FloatingPanel::releaseFocus(this); }

void KeyablePanel::focusOutEvent(QFocusEvent*) {}

bool KeyablePanel::event(QEvent* event) {
  // Once the user leaves the panel for another window it stops taking focus again.
  if (event->type() == QEvent::WindowDeactivate) FloatingPanel::releaseFocus(this);
  return QWidget::event(event);
}
