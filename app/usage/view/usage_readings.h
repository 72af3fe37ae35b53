// The usage store's values that the footer and the menu list show, read at one moment.
#pragma once

#include <QList>
#include <optional>

#include "usage/provider_usage.h"
#include "usage/quota_history_stats.h"

class UsageStore;

struct UsageReadings {
  bool claudeEnabled = false;
  bool cursorEnabled = false;
  ProviderUsage claude;
  ProviderUsage cursor;
  std::optional<UsageBurn> sessionBurn;
  QList<QuotaSessionWindow> quotaSessionWindows;
  bool inFlight = false;

  static UsageReadings of(const UsageStore& store);
  // The burn strip shows while the vendor is on and its session runs out in under 30 minutes.
  bool showsBurn() const { return claudeEnabled && sessionBurn && sessionBurn->minutes < 30; }
  bool operator==(const UsageReadings&) const = default;
};
