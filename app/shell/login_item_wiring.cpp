#include "shell/login_item_wiring.h"

#include "shell/login_item.h"
#include "shell/login_item_setting.h"

namespace LoginItemWiring {

WiringUndo wire(LoginItemSetting& setting) {
  LoginItemSetting* item = &setting;
  return WiringUndos::disconnecting({QObject::connect(item, &LoginItemSetting::launchAtLoginChanged, item, [item] {
    if (LoginItem::setEnabled(item->launchAtLogin())) return;
    // The entry refused the change: the setting flips back to the entry's real state.
    const bool actual = LoginItem::isEnabled();
    if (actual != item->launchAtLogin()) item->setLaunchAtLogin(actual);
  })});
}

}  // namespace LoginItemWiring
