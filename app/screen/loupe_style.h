// The magnifier style of the prompt and answer panels, stored under "loupeStyle" as its raw word.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class LoupeStyle { off, dock, bulge, lens };

namespace LoupeStyles {

inline constexpr std::array<LoupeStyle, 4> allCases{LoupeStyle::off, LoupeStyle::dock, LoupeStyle::bulge,
                                                    LoupeStyle::lens};

inline QString rawValue(LoupeStyle style) {
  switch (style) {
    case LoupeStyle::dock: return QStringLiteral("dock");
    case LoupeStyle::bulge: return QStringLiteral("bulge");
    case LoupeStyle::lens: return QStringLiteral("lens");
    case LoupeStyle::off: break;
  }
  return QStringLiteral("off");
}

inline std::optional<LoupeStyle> fromRaw(const QString& text) {
  for (LoupeStyle style : allCases)
    if (text == rawValue(style)) return style;
  return std::nullopt;
}

}  // namespace LoupeStyles
