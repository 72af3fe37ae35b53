// The key that toggles the cockpit window, stored under "cockpitShortcut" as its raw word.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class CockpitShortcut { doubleCommand, commandTwice, functionF4, off };

namespace CockpitShortcuts {

inline constexpr std::array<CockpitShortcut, 4> allCases{CockpitShortcut::doubleCommand, CockpitShortcut::commandTwice,
                                                         CockpitShortcut::functionF4, CockpitShortcut::off};

inline QString rawValue(CockpitShortcut shortcut) {
  switch (shortcut) {
    case CockpitShortcut::commandTwice: return QStringLiteral("commandTwice");
    case CockpitShortcut::functionF4: return QStringLiteral("functionF4");
    case CockpitShortcut::off: return QStringLiteral("off");
    case CockpitShortcut::doubleCommand: break;
  }
  return QStringLiteral("doubleCommand");
}

// The choice's name in the interface language, as this platform names its keys.
QString localizedLabel(CockpitShortcut shortcut);

inline std::optional<CockpitShortcut> fromRaw(const QString& text) {
  for (CockpitShortcut shortcut : allCases)
    if (text == rawValue(shortcut)) return shortcut;
  return std::nullopt;
}

}  // namespace CockpitShortcuts
