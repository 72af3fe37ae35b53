#include "platform/x11/compositor_watch.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

Display* asDisplay(void* display) { return static_cast<Display*>(display); }

}  // namespace

CompositorWatch& CompositorWatch::shared() {
  static auto* watch = new CompositorWatch;
  return *watch;
}

CompositorWatch::CompositorWatch() {
  // Only where Qt itself draws on X: the offscreen platform has no compositor to ask about.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  int errorBase = 0;
  if (!XFixesQueryExtension(display, &xfixesEventBase_, &errorBase)) {
    XCloseDisplay(display);
    return;
  }
  display_ = display;
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
  selection_ = XInternAtom(display, name.constData(), False);
  XFixesSelectSelectionInput(display, DefaultRootWindow(display), selection_,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  XFlush(display);
  active_ = XGetSelectionOwner(display, selection_) != 0;
  notifier_ = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &CompositorWatch::readEvents);
}

CompositorWatch::~CompositorWatch() {
  if (display_) XCloseDisplay(asDisplay(display_));
}

void CompositorWatch::readEvents() {
  Display* display = asDisplay(display_);
  bool changed = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == xfixesEventBase_ + XFixesSelectionNotify) changed = true;
  }
  // The notice says the owner changed; the owner itself tells whether one is left.
  if (changed) setActive(XGetSelectionOwner(display, selection_) != 0);
}

void CompositorWatch::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  Q_EMIT activeChanged(active);
}
