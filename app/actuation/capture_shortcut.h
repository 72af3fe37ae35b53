// The modifiers of the two capture hot keys (L and K), stored under "captureShortcut".
#pragma once

#include <QString>
#include <optional>

enum class CaptureShortcut { option, cmdOption, off };

namespace CaptureShortcuts {

inline QString rawValue(CaptureShortcut shortcut) {
  switch (shortcut) {
    case CaptureShortcut::cmdOption: return QStringLiteral("cmdOption");
    case CaptureShortcut::off: return QStringLiteral("off");
    case CaptureShortcut::option: break;
  }
  return QStringLiteral("option");
}

// The settings screen's name of the choice, in the interface language.
QString localizedLabel(CaptureShortcut shortcut);

// Exact, case-sensitive words only.
inline std::optional<CaptureShortcut> fromRaw(const QString& text) {
  if (text == QLatin1String("option")) return CaptureShortcut::option;
  if (text == QLatin1String("cmdOption")) return CaptureShortcut::cmdOption;
  if (text == QLatin1String("off")) return CaptureShortcut::off;
  return std::nullopt;
}

}  // namespace CaptureShortcuts
