// The tray menu's "Settings": the container's one settings window shown over its permissions
// centre, hook connector, policy, usage store and settings bindings. Main thread.
#pragma once

class AppContainer;

namespace SettingsWindowOpener {

void open(AppContainer& container);

}  // namespace SettingsWindowOpener
