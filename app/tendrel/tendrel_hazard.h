// One thing about a supervised launch's environment or model that switches the prompt cache off,
// routes the agent through another gateway or makes every cached turn expensive.
#pragma once

#include <QString>
#include <array>

struct TendrelHazard {
  enum class Kind { cachingDisabled, customGateway, openRouterGateway, toolSearchOff, expensiveModel, planModeSwitching };
  static constexpr std::array<Kind, 6> allKinds{Kind::cachingDisabled,   Kind::customGateway,  Kind::openRouterGateway,
                                                Kind::toolSearchOff,     Kind::expensiveModel, Kind::planModeSwitching};

  Kind kind = Kind::cachingDisabled;
  QString evidence;  // what raised it: a variable's name or value, a model's short name

  static QString rawValue(Kind kind);
  // "<kind>|<evidence>", e.g. "cachingDisabled|DISABLE_PROMPT_CACHING".
  QString id() const { return rawValue(kind) + QLatin1Char('|') + evidence; }
  bool operator==(const TendrelHazard&) const = default;
};
