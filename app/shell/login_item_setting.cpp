#include "shell/login_item_setting.h"

#include "shell/login_item.h"

LoginItemSetting::LoginItemSetting(QObject* parent) : QObject(parent), launchAtLogin_(LoginItem::isEnabled()) {}

void LoginItemSetting::setLaunchAtLogin(bool value) {
  if (value == launchAtLogin_) return;
  launchAtLogin_ = value;
  Q_EMIT launchAtLoginChanged();
}
