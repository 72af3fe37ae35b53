#include "navigation/model/navigator_filters.h"

#include "kit/settings_values.h"

namespace {

// Only "true" and "false" count: SettingsValues also reads 1, 0, yes and no, which no navigator
// ever wrote.
bool readSwitch(const QSettings& settings, const QString& key, bool fallback) {
  const QVariant value = settings.value(key);
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  const QString text = SettingsValues::readString(settings, key).trimmed().toLower();
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  return fallback;
}

}  // namespace

NavigatorFilters NavigatorFilters::fromSettings(const QSettings& settings) {
  const NavigatorFilters defaults;
  NavigatorFilters read;
  read.showDeferred = readSwitch(settings, showDeferredKey, defaults.showDeferred);
  read.showShells = readSwitch(settings, showShellsKey, defaults.showShells);
  read.showExited = readSwitch(settings, showExitedKey, defaults.showExited);
  read.showArchivedWorktrees = readSwitch(settings, showArchivedWorktreesKey, defaults.showArchivedWorktrees);
  return read;
}

void NavigatorFilters::toSettings(QSettings& settings) const {
  settings.setValue(showDeferredKey, showDeferred);
  settings.setValue(showShellsKey, showShells);
  settings.setValue(showExitedKey, showExited);
  settings.setValue(showArchivedWorktreesKey, showArchivedWorktrees);
}
