#include "settings/usage_binding.h"

#include <QPointer>

#include "usage/usage_store.h"

std::optional<UsageBinding> usageBinding(HookConnector::Assistant assistant, UsageStore* usage) {
  if (!usage) return std::nullopt;
  QPointer<UsageStore> store(usage);
  switch (assistant) {
    case HookConnector::Assistant::claudeCode:
      return UsageBinding{[store] { return store && store->claudeEnabled() && !store->claudeKeychainDenied(); },
                          [store](bool on) {
                            if (store) store->setClaudeEnabled(on);
                          }};
    case HookConnector::Assistant::cursor:
      return UsageBinding{[store] { return store && store->cursorEnabled(); },
                          [store](bool on) {
                            if (store) store->setCursorEnabled(on);
                          }};
    default: return std::nullopt;
  }
}
