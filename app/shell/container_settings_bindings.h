// The settings window's bindings over the container's settings objects: the interface settings'
// language, the login item, the shortcut settings' two keys, the analytics switch, the prompt
// settings' overlay display and the updater's check. Each setter goes to the owner, which stores
// and applies it (the container wires what a change does). Main thread.
#pragma once

#include "settings/settings_bindings.h"

class AppContainer;

SettingsBindings containerSettingsBindings(AppContainer& container);
