#include "shell/app_hooks.h"

#include "kit/toaster.h"
#include "kit/widgets/floating_panel.h"
#include "kit/widgets/folder_access_dialogs.h"
#include "kit/widgets/toast_panel.h"
#include "platform/x11/x11_sticky_window.h"
#include "vault/env_redactor.h"

namespace AppHooks {

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Toaster::shared().setMessageFilter([](const QString& text) { return EnvRedactor::redact(text); });
  ToastPanel::shared();
  FloatingPanel::setStickyMarker(&X11StickyWindow::mark);
  FolderAccessDialogs::install();
}

}  // namespace AppHooks
