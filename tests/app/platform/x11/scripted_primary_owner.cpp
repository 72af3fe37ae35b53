#include "scripted_primary_owner.h"

#include <X11/Xatom.h>

#include "support/test_env.h"

namespace {

// Writing to a requestor whose window is gone fails with BadWindow; the owner carries on.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

ScriptedPrimaryOwner::ScriptedPrimaryOwner(const QString& display) {
  display_ = XOpenDisplay(display.toLatin1().constData());
  if (!display_) return;
  previousHandler_ = XSetErrorHandler(ignoreErrors);
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, XA_PRIMARY, window_, CurrentTime);
  XSync(display_, False);
}

ScriptedPrimaryOwner::~ScriptedPrimaryOwner() {
  if (!display_) return;
  XDestroyWindow(display_, window_);
  XSync(display_, False);
  XCloseDisplay(display_);
  XSetErrorHandler(previousHandler_);
}

bool ScriptedPrimaryOwner::ownsPrimary() { return display_ && XGetSelectionOwner(display_, XA_PRIMARY) == window_; }

std::optional<XEvent> ScriptedPrimaryOwner::take(int type) {
  std::optional<XEvent> found;
  testenv::waitUntil(
      [&] {
        while (display_ && !found && XPending(display_) > 0) {
          XEvent event;
          XNextEvent(display_, &event);
          if (event.type == type) found = event;
        }
        return found.has_value();
      },
      std::chrono::seconds(5));
  return found;
}

std::optional<XSelectionRequestEvent> ScriptedPrimaryOwner::nextRequest() {
  const std::optional<XEvent> event = take(SelectionRequest);
  if (!event) return std::nullopt;
  return event->xselectionrequest;
}

void ScriptedPrimaryOwner::startIncremental(const XSelectionRequestEvent& request, long totalBytes) {
  XSelectInput(display_, request.requestor, PropertyChangeMask);
  XChangeProperty(display_, request.requestor, request.property, XInternAtom(display_, "INCR", False), 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&totalBytes), 1);
  notify(request);
}

bool ScriptedPrimaryOwner::waitForDeletion(const XSelectionRequestEvent& request) {
  for (;;) {
    const std::optional<XEvent> event = take(PropertyNotify);
    if (!event) return false;
    const XPropertyEvent& change = event->xproperty;
    if (change.window == request.requestor && change.atom == request.property && change.state == PropertyDelete)
      return true;
  }
}

void ScriptedPrimaryOwner::write(const XSelectionRequestEvent& request, const QByteArray& bytes) {
  XChangeProperty(display_, request.requestor, request.property, XInternAtom(display_, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<int>(bytes.size()));
  XSync(display_, False);
}

void ScriptedPrimaryOwner::notify(const XSelectionRequestEvent& request) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = request.property;
  reply.xselection.time = request.time;
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XSync(display_, False);
}
