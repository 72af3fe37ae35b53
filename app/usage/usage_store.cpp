#include "usage/usage_store.h"

#include <QSettings>

#include "kit/settings_values.h"
#include "usage/usage_history_store.h"

UsageStore::UsageStore(QObject* parent) : QObject(parent), history_(std::make_unique<UsageHistoryStore>()) {
  QSettings settings;
  claudeEnabled_ = SettingsValues::readBool(settings, kClaudeEnabledKey, false);
  cursorEnabled_ = SettingsValues::readBool(settings, kCursorEnabledKey, false);
}

UsageStore::~UsageStore() = default;

void UsageStore::setClaudeEnabled(bool value) {
  if (claudeEnabled_ == value) return;
  claudeEnabled_ = value;
  QSettings().setValue(kClaudeEnabledKey, value);
  Q_EMIT enabledChanged();
}

void UsageStore::setCursorEnabled(bool value) {
  if (cursorEnabled_ == value) return;
  cursorEnabled_ = value;
  QSettings().setValue(kCursorEnabledKey, value);
  Q_EMIT enabledChanged();
}
