#include "decisions/view/panel_focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

PanelFocusReturn::PanelFocusReturn(QWidget* panel) : QObject(panel), panel_(panel) { panel->installEventFilter(this); }

void PanelFocusReturn::remember() {
  QWidget* active = QApplication::activeWindow();
  // Another application's window, or the panel itself (a second press in its field): keep what
  // was noted, since the window system gives the keyboard back to another application itself.
  if (!active || active == panel_) return;
  window_ = active;
  widget_ = active->focusWidget();
}

bool PanelFocusReturn::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_ && event->type() == QEvent::Hide) giveBack();
  return QObject::eventFilter(watched, event);
}

void PanelFocusReturn::giveBack() {
  const QPointer<QWidget> window = window_;
  const QPointer<QWidget> widget = widget_;
  window_.clear();
  widget_.clear();
  // Only while the panel holds the keyboard: a user who went to another window since chose it.
  const QWindow* focused = QGuiApplication::focusWindow();
  if (!focused || focused != panel_->windowHandle()) return;
  if (!window || !window->isVisible()) return;
  window->activateWindow();
  if (widget && widget->window() == window && widget->isVisible()) widget->setFocus(Qt::OtherFocusReason);
}
