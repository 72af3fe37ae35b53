#include "platform/x11/x11_active_window.h"

#include "platform/x11/x11_calls.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <memory>
#include <vector>

namespace X11ActiveWindow {
namespace {

// The first 32-bit item of `property` on `window`, when it has one of `type`.
std::optional<unsigned long> firstCardinal(Display* display, Window window, Atom property, Atom type) {
  const std::vector<unsigned long> values = X11Calls::cardinals(display, window, property, type);
  if (values.empty()) return std::nullopt;
  return values.front();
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
