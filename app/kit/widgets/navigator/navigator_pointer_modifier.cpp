#include "kit/widgets/navigator/navigator_pointer_modifier.h"

#include <QEvent>
#include <QWidget>

#include "kit/widgets/navigator/navigator_cursor_stack.h"

NavigatorPointerModifier::NavigatorPointerModifier(QWidget* target) : QObject(target) {
  target->installEventFilter(this);
}

NavigatorPointerModifier::~NavigatorPointerModifier() { pop(); }

void NavigatorPointerModifier::setActive(bool active) {
  active_ = active;
  if (!active) pop();
}

bool NavigatorPointerModifier::eventFilter(QObject* watched, QEvent* event) {
  Q_UNUSED(watched);
  switch (event->type()) {
    case QEvent::Enter: push(); break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::Destroy: pop(); break;
    default: break;
  }
  return false;
}

void NavigatorPointerModifier::push() {
  if (stacked_ || !active_) return;
  NavigatorCursorStack::shared().push(this, Qt::PointingHandCursor);
  stacked_ = true;
}

void NavigatorPointerModifier::pop() {
  if (!stacked_) return;
  NavigatorCursorStack::shared().pop(this);
  stacked_ = false;
}

NavigatorPointerModifier* navigatorPointer(QWidget* widget) { return new NavigatorPointerModifier(widget); }
