// The "Show usage on wheel" switch of an agent's card: what it shows and what turning it does,
// per agent. Claude Code shows on only while its provider is enabled and its credentials' consent
// was not refused, and turning it either way asks the store again (which clears a refusal);
// Cursor reads and writes its flag; Codex and OpenCode have no switch. Main thread.
#pragma once

#include <functional>
#include <optional>

#include "decisions/hook_connector.h"

class UsageStore;

struct UsageBinding {
  std::function<bool()> get;
  std::function<void(bool)> set;
};

// Nothing for an agent without a usage provider (or without a store).
std::optional<UsageBinding> usageBinding(HookConnector::Assistant assistant, UsageStore* usage);
