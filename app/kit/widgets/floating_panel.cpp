#include "kit/widgets/floating_panel.h"

#include <QWidget>
#include <QWindow>
#include <utility>

namespace FloatingPanel {
namespace {

StickyMarker& stickyMarker() {
  static StickyMarker marker;
  return marker;
}

}  // namespace

void setStickyMarker(StickyMarker marker) { stickyMarker() = std::move(marker); }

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
    const WId window = panel->winId();
    // Set on the unmapped window: Qt merges its own states into what is there when it maps.
    if (stickyMarker()) stickyMarker()(window);
    panel->show();
  }
  panel->raise();
}

void orderOut(QWidget* panel) {
  releaseFocus(panel);
  panel->hide();
}

void setIgnoresMouseEvents(QWidget* panel, bool ignores) {
  // On the widget as well: a panel's first show() copies the widget's own flags over its
  // window's, which would undo a flag set only on the window.
  if (panel->windowFlags().testFlag(Qt::WindowTransparentForInput) != ignores) {
    const bool shown = panel->isVisible();
    panel->setWindowFlag(Qt::WindowTransparentForInput, ignores);
    if (shown) panel->show();  // changing a window's flags hides it
  }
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
