// Small pieces every Xlib caller here needs: the display Qt's own connection uses, a list
// property of 32-bit items read whole, and a scope in which Xlib errors are ignored (windows can
// vanish between being listed and being read or sent to; the default handler would end the app).
//
// Main thread for `qtDisplay`; the rest on whatever thread owns the display passed in.
#pragma once

#include <X11/Xlib.h>
#include <vector>

namespace X11Calls {

// Qt's connection to the X server; nullptr when the app runs on another platform.
Display* qtDisplay();

// The 32-bit items of `property` on `window` when it is of `type`; empty otherwise.
std::vector<unsigned long> cardinals(Display* display, Window window, Atom property, Atom type);

// While it lives, Xlib errors are dropped; at its end the display's requests are synced (so their
// errors land inside) and the previous handler comes back.
class ErrorsIgnored {
 public:
  explicit ErrorsIgnored(Display* display);
  ~ErrorsIgnored();
  ErrorsIgnored(const ErrorsIgnored&) = delete;
  ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace X11Calls
