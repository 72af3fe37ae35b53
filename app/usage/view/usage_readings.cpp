#include "usage/view/usage_readings.h"

#include "usage/usage_store.h"

UsageReadings UsageReadings::of(const UsageStore& store) {
  UsageReadings readings;
  readings.claudeEnabled = store.claudeEnabled();
  readings.cursorEnabled = store.cursorEnabled();
  readings.claude = store.claude();
  readings.cursor = store.cursor();
  readings.sessionBurn = store.sessionBurn();
  readings.quotaSessionWindows = store.quotaSessionWindows();
  readings.inFlight = store.inFlight();
  return readings;
}
