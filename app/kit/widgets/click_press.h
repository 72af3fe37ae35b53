// A click as a button counts it: a left press, then the release of that button inside the widget.
// Both events are accepted, so that they do not reach the widget's parent.
#pragma once

#include <QMouseEvent>
#include <QRect>

class ClickPress {
 public:
  void press(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    event->accept();
  }
  // True when this release ends a click inside `area`.
  bool release(QMouseEvent* event, const QRect& area) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && area.contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    return click;
  }
  bool pressed() const { return pressed_; }
  // The pointer left: a release elsewhere ends no click.
  void cancel() { pressed_ = false; }

 private:
  bool pressed_ = false;
};
