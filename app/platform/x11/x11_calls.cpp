// Qt before Xlib: Xlib's macros (None, Bool) would break Qt's headers.
#include <QGuiApplication>

#include "platform/x11/x11_calls.h"

namespace X11Calls {
namespace {

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

Display* qtDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

std::vector<unsigned long> cardinals(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

ErrorsIgnored::ErrorsIgnored(Display* display) : display_(display), previous_(XSetErrorHandler(ignoreXErrors)) {}

ErrorsIgnored::~ErrorsIgnored() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
}

}  // namespace X11Calls
