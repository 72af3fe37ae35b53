#include "shell/app_hooks.h"

#include "kit/widgets/floating_panel.h"
#include "platform/x11/x11_sticky_window.h"

namespace AppHooks {

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  FloatingPanel::setStickyMarker(&X11StickyWindow::mark);
}

}  // namespace AppHooks
