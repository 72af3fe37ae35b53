#include "actuation/drag_watch.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "actuation/actuation.h"

void DragWatch::start(ActuationLayer* layer) {
  if (started_ || !layer) return;
  started_ = true;
  QPointer<DragWatch> self(this);
  layer->onPointerEvent = [self](const PointerButtonEvent& event) {
    if (self) self->handle(event);
  };
  layer->startPointerWatch();
}

bool DragWatch::ownWindowAt(QPoint rootPixel) const {
  if (isOwnWindowAt) return isOwnWindowAt(rootPixel);
  const QPointF logical = Actuation::logicalPoint(rootPixel);
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (window->isVisible() && window->geometry().contains(logical.toPoint())) return true;
  return false;
}

void DragWatch::handle(const PointerButtonEvent& event) {
  switch (event.type) {
    case PointerButtonEvent::Type::press:
      state_ = {};
      // Our own windows take their drops themselves.
      if (ownWindowAt(event.rootPixel)) return;
      state_.pressing = true;
      state_.baseline = event.dragOwnerChanges;
      return;
    case PointerButtonEvent::Type::release:
      state_ = {};
      return;
    case PointerButtonEvent::Type::drag: {
      if (!state_.pressing) return;
      bool test = false;
      if (event.dragOwnerChanges != state_.baseline) {
        state_.hasPayload = true;
        test = event.optionDown;
      } else {
        test = event.optionDown && state_.hasPayload;
      }
      if (test && !state_.fired) {
        state_.fired = true;
        onOptionDrag();
      }
      return;
    }
  }
}
