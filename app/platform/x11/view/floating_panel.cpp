#include "platform/x11/view/floating_panel.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace FloatingPanel {
namespace {

Display* x11Display() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// EWMH: on every desktop (_NET_WM_DESKTOP 0xFFFFFFFF and the sticky state), not in task bars.
// Set on the unmapped window: Qt merges its own states into what is there when it maps.
void markSticky(QWidget* panel) {
  Display* display = x11Display();
  if (!display) return;
  const Window window = static_cast<Window>(panel->winId());
  const long allDesktops = 0xFFFFFFFF;
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&allDesktops), 1);
  const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_STICKY", False),
                         XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                         XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(states), 3);
  XFlush(display);
}

}  // namespace

void configure(QWidget* panel) {
  panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                        Qt::WindowDoesNotAcceptFocus);
  panel->setAttribute(Qt::WA_ShowWithoutActivating);
  panel->setAttribute(Qt::WA_TranslucentBackground);
  panel->setFocusPolicy(Qt::NoFocus);
}

void configureClickThrough(QWidget* panel) {
  configure(panel);
  // On the widget too: showing a widget copies its own flags onto its window.
  panel->setWindowFlag(Qt::WindowTransparentForInput);
  panel->setWindowFlag(Qt::X11BypassWindowManagerHint);
  setIgnoresMouseEvents(panel, true);
  panel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void orderFront(QWidget* panel) {
  if (!panel->isVisible()) {
    panel->winId();
    markSticky(panel);
    panel->show();
  }
  panel->raise();
}

void orderOut(QWidget* panel) {
  releaseFocus(panel);
  panel->hide();
}

void setIgnoresMouseEvents(QWidget* panel, bool ignores) {
  panel->winId();
  if (QWindow* window = panel->windowHandle()) window->setFlag(Qt::WindowTransparentForInput, ignores);
}

void takeFocus(QWidget* panel) {
  QWindow* window = panel->windowHandle();
  if (!window) return;
  if (window->flags() & Qt::WindowDoesNotAcceptFocus) window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
  window->requestActivate();
}

void releaseFocus(QWidget* panel) {
  QWindow* window = panel->windowHandle();
  if (window && !(window->flags() & Qt::WindowDoesNotAcceptFocus))
    window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

bool startSystemMove(QWidget* panel) {
  QWindow* window = panel->windowHandle();
  return window && window->startSystemMove();
}

}  // namespace FloatingPanel
