#include "platform/x11/x11_active_window.h"

#include "platform/x11/x11_calls.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <memory>

namespace X11ActiveWindow {
namespace {

// The first 32-bit item of `property` on `window`, when it has one of `type`.
std::optional<unsigned long> firstCardinal(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<unsigned long> value;
  if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count >= 1)
    value = reinterpret_cast<unsigned long*>(data)[0];
  if (data) XFree(data);
  return value;
}

std::optional<qint32> pidOfActiveWindow(Display* display) {
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
  const Atom wmPid = XInternAtom(display, "_NET_WM_PID", True);
  if (active == None || wmPid == None) return std::nullopt;
  const std::optional<unsigned long> window = firstCardinal(display, DefaultRootWindow(display), active, XA_WINDOW);
  if (!window || *window == 0) return std::nullopt;
  const std::optional<unsigned long> pid = firstCardinal(display, Window(*window), wmPid, XA_CARDINAL);
  if (!pid || *pid == 0) return std::nullopt;
  return static_cast<qint32>(*pid);
}

}  // namespace

std::optional<qint32> frontmostPid() {
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return std::nullopt;
  // The active window may go between reading its id and its pid.
  const X11Calls::ErrorsIgnored quiet(display.get());
  return pidOfActiveWindow(display.get());
}

}  // namespace X11ActiveWindow
