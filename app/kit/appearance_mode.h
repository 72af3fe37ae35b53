// The user's choice of interface appearance, stored under "appearanceMode" as its raw word.
#pragma once

#include <QString>
#include <optional>

enum class AppearanceMode { system, light, dark };

namespace AppearanceModes {

inline const QString kKey = QStringLiteral("appearanceMode");

inline QString rawValue(AppearanceMode mode) {
  switch (mode) {
    case AppearanceMode::light: return QStringLiteral("light");
    case AppearanceMode::dark: return QStringLiteral("dark");
    case AppearanceMode::system: break;
  }
  return QStringLiteral("system");
}

inline std::optional<AppearanceMode> fromRaw(const QString& text) {
  if (text == QLatin1String("system")) return AppearanceMode::system;
  if (text == QLatin1String("light")) return AppearanceMode::light;
  if (text == QLatin1String("dark")) return AppearanceMode::dark;
  return std::nullopt;
}

}  // namespace AppearanceModes
