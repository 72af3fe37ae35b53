#include "shell/settings_window_opener.h"

#include "settings/view/permissions_window_controller.h"
#include "shell/app_container.h"
#include "shell/container_settings_bindings.h"

namespace SettingsWindowOpener {

void open(AppContainer& container) {
  container.permissionsWindow()->show(*container.permissionsCenter(), *container.hookConnector(),
                                      *container.policy(), container.usage(), containerSettingsBindings(container));
}

}  // namespace SettingsWindowOpener
