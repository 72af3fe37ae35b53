// A walk through vendor and Cursor readings for the views that set new readings in place: each
// step says whether the cards keep their parts (so stay the same widgets).
#pragma once

#include <QDateTime>
#include <QList>
#include <functional>

#include "usage/view/usage_readings.h"

// The vendor on with one session row and six past windows; Cursor off and loading.
inline UsageReadings readingStepsStart() {
  UsageReadings r;
  r.claudeEnabled = true;
  r.claude = ProviderUsage::placeholder(ProviderUsage::kClaudeName, ProviderUsage::Status::of(ProviderUsage::Kind::ok));
  r.claude.metrics = {{QStringLiteral("Session"), 42.0, QStringLiteral("42%"), {}}};
  r.claude.sessionPercent = 42;
  r.claude.sessionResetsAt = QDateTime::currentDateTimeUtc().addSecs(3600);
  r.cursor = ProviderUsage::placeholder(ProviderUsage::kCursorName, ProviderUsage::Status::of(ProviderUsage::Kind::loading));
  const QDateTime reset = QDateTime::fromString("2026-03-01T00:00:00Z", Qt::ISODate);
  for (int i = 0; i < 6; ++i) r.quotaSessionWindows.append({reset.addSecs(i * 18000), 15.0 * i, true});
  return r;
}

// Steps from one reading to the next: whether the cards stay the same widgets in the menu list
// and in the footer (a burn adds a row to the list's parts, the footer's strip has its own slot),
// and the reading.
struct ReadingStep {
  const char* what;
  bool keptInList;
  bool keptInFooter;
  std::function<void(UsageReadings&)> change;
};

inline QList<ReadingStep> readingSteps() {
  using Kind = ProviderUsage::Kind;
  return {
      {"a new percent", true, true, [](UsageReadings& r) { r.claude.metrics[0] = {"Session", 57.0, "57%", {}}; r.claude.sessionPercent = 57; }},
      {"another bar colour and reset", true, true,
       [](UsageReadings& r) {
         r.claude.metrics[0] = {"Session", 93.0, "93%", {}};
         r.claude.sessionResetsAt = r.claude.sessionResetsAt->addSecs(1800);
       }},
      {"a window more", true, true, [](UsageReadings& r) { r.quotaSessionWindows.append({QDateTime::currentDateTimeUtc(), 99, true}); }},
      {"no windows, no current percent", true, true, [](UsageReadings& r) { r.quotaSessionWindows.clear(); r.claude.sessionPercent.reset(); }},
      {"pips back", true, true, [](UsageReadings& r) { r.claude.sessionPercent = 12; }},
      {"a sub-text appears", false, false, [](UsageReadings& r) { r.claude.metrics[0].sub = "in 2h"; }},
      {"the sub-text changes", true, true, [](UsageReadings& r) { r.claude.metrics[0].sub = "in 1h"; }},
      {"a second row", false, false, [](UsageReadings& r) { r.claude.metrics.append({"Weekly", 61.0, "61%", {}}); }},
      {"loading", false, false, [](UsageReadings& r) { r.claude.status = ProviderUsage::Status::of(Kind::loading); }},
      {"an error after loading", true, true, [](UsageReadings& r) { r.claude.status = ProviderUsage::Status::error("HTTP 500"); }},
      {"another error", true, true, [](UsageReadings& r) { r.claude.status = ProviderUsage::Status::error("rede"); }},
      {"ok again", false, false, [](UsageReadings& r) { r.claude.status = ProviderUsage::Status::of(Kind::ok); }},
      {"a burn comes", false, true, [](UsageReadings& r) { r.sessionBurn = UsageBurn{12, 2, 900.0}; }},
      {"the burn changes", true, true, [](UsageReadings& r) { r.sessionBurn = UsageBurn{8, 3, 900.0}; }},
      {"Cursor comes", false, false, [](UsageReadings& r) { r.cursorEnabled = true; }},
      {"Cursor answers", false, false, [](UsageReadings& r) { r.cursor.status = ProviderUsage::Status::of(Kind::ok); r.cursor.metrics = {{"Plan", std::nullopt, "$20", {}}}; }},
      {"Cursor's figure changes", true, true, [](UsageReadings& r) { r.cursor.metrics[0].value = "$21"; }},
  };
}
