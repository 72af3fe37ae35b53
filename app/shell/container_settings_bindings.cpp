#include "shell/container_settings_bindings.h"

#include <QPointer>

#include "kit/analytics/analytics.h"
#include "shell/app_container.h"
#include "shell/updater_controller.h"

namespace {

// A getter and a setter over one member pair of a settings object that outlives the window.
template <class T, class Owner>
SettingsBindings::Value<T> valueOf(Owner* owner, T (Owner::*get)() const, void (Owner::*set)(T)) {
  return {[owner, get] { return (owner->*get)(); }, [owner, set](T value) { (owner->*set)(value); }};
}

}  // namespace

SettingsBindings containerSettingsBindings(AppContainer& container) {
  InterfaceSettings* interface = &container.interfaceSettings();
  LoginItemSetting* login = &container.loginItem();
  ShortcutSettings* shortcuts = &container.shortcutSettings();
  PromptSettings* prompt = &container.promptSettings();
  Analytics* analytics = &Analytics::shared();
  QPointer<UpdaterController> updater(container.updater());
  SettingsBindings bindings;
  bindings.uiLanguage = valueOf(interface, &InterfaceSettings::uiLanguage, &InterfaceSettings::setUiLanguage);
  bindings.launchAtLogin = valueOf(login, &LoginItemSetting::launchAtLogin, &LoginItemSetting::setLaunchAtLogin);
  bindings.cockpitShortcut =
      valueOf(shortcuts, &ShortcutSettings::cockpitShortcut, &ShortcutSettings::setCockpitShortcut);
  bindings.captureShortcut =
      valueOf(shortcuts, &ShortcutSettings::captureShortcut, &ShortcutSettings::setCaptureShortcut);
  bindings.analyticsEnabled = valueOf(analytics, &Analytics::isEnabled, &Analytics::setEnabled);
  bindings.overlayDisplayID = valueOf(prompt, &PromptSettings::overlayDisplayID, &PromptSettings::setOverlayDisplayID);
  bindings.checkForUpdates = [updater] {
    if (updater) updater->checkForUpdates();
  };
  bindings.follow = [interface, login, shortcuts, prompt, analytics](QObject* context, std::function<void()> changed) {
    const auto on = [context, &changed](auto* owner, auto signal) { QObject::connect(owner, signal, context, changed); };
    on(interface, &InterfaceSettings::uiLanguageChanged);
    on(login, &LoginItemSetting::launchAtLoginChanged);
    on(shortcuts, &ShortcutSettings::cockpitShortcutChanged);
    on(shortcuts, &ShortcutSettings::captureShortcutChanged);
    on(analytics, &Analytics::enabledChanged);
    on(prompt, &PromptSettings::overlayDisplayIDChanged);
  };
  return bindings;
}
