#include "navigation/navigator_pointer_modifier.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

NavigatorPointerModifier::NavigatorPointerModifier(QWidget* target) : QObject(target) {
  target->installEventFilter(this);
}

NavigatorPointerModifier::~NavigatorPointerModifier() { pop(); }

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
  if (stacked_) return;
  QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
  stacked_ = true;
}

void NavigatorPointerModifier::pop() {
  if (!stacked_) return;
  QGuiApplication::restoreOverrideCursor();
  stacked_ = false;
}

NavigatorPointerModifier* navigatorPointer(QWidget* widget) { return new NavigatorPointerModifier(widget); }
