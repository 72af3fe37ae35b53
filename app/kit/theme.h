// The colour palette of the whole interface. Views use these named colours instead of literals,
// resolved when they paint: a dynamic colour holds a light and a dark variant and picks one for the
// appearance in force (`Appearance`), so a change of appearance recolours every view at its next
// paint without any colour being rebuilt. Theme holds no fonts.
#pragma once

#include <QColor>
#include <QRgb>
#include <array>

enum class ColorScheme { light, dark };

namespace Theme {

// A colour with a light and a dark variant; the palette pair. Call it to get the
// variant for the appearance in force.
// The variants are plain ARGB values so that the palette is constant-initialised: colours defined
// elsewhere from these never see them unset.
struct DynamicColor {
  QRgb lightRgba = 0;
  QRgb darkRgba = 0;

  QColor light() const { return QColor::fromRgba(lightRgba); }
  QColor dark() const { return QColor::fromRgba(darkRgba); }
  // Dark only for the dark scheme; light in every other case.
  QColor resolve(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark() : light(); }
  QColor operator()() const;
  constexpr bool operator==(const DynamicColor& other) const = default;
};

inline DynamicColor color(const QColor& light, const QColor& dark) { return {light.rgba(), dark.rgba()}; }

// sRGB components 0 to 255 and an opacity from 0 to 1.
constexpr QRgb rgb(int r, int g, int b, double opacity = 1.0) {
  return qRgba(r, g, b, static_cast<int>(opacity * 255 + 0.5));
}
constexpr DynamicColor same(QRgb value) { return {value, value}; }

namespace Colors {

// The text colours (the three text tones, accent and deny) keep a contrast of at least 4.5:1 on
// every background and on a row fill over it, in both appearances.
inline constexpr DynamicColor background{rgb(244, 237, 226), rgb(31, 28, 24)};
inline constexpr DynamicColor surface{rgb(251, 247, 239), rgb(42, 38, 33)};
inline constexpr DynamicColor elevated{rgb(255, 255, 255), rgb(51, 46, 40)};
inline constexpr DynamicColor rowFill{rgb(0, 0, 0, 0.045), rgb(255, 255, 255, 0.06)};
inline constexpr DynamicColor hairline{rgb(0, 0, 0, 0.10), rgb(255, 255, 255, 0.12)};
inline constexpr DynamicColor textPrimary{rgb(43, 38, 32), rgb(236, 229, 218)};
inline constexpr DynamicColor textSecondary{rgb(84, 76, 68), rgb(205, 196, 184)};
inline constexpr DynamicColor textTertiary{rgb(106, 99, 92), rgb(173, 166, 158)};
inline constexpr DynamicColor accent{rgb(157, 77, 49), rgb(226, 147, 116)};
inline constexpr DynamicColor allow{rgb(110, 142, 99), rgb(143, 176, 127)};
inline constexpr DynamicColor always{rgb(95, 132, 160), rgb(135, 167, 192)};
inline constexpr DynamicColor deny{rgb(152, 79, 71), rgb(214, 151, 143)};
inline constexpr DynamicColor cancel{rgb(187, 132, 56), rgb(214, 162, 87)};
inline constexpr DynamicColor plum{rgb(122, 113, 150), rgb(167, 159, 192)};
inline constexpr DynamicColor alarm{rgb(217, 43, 30), rgb(255, 59, 47)};
inline constexpr DynamicColor tendrelSurface{rgb(255, 182, 193), rgb(232, 166, 178)};
inline constexpr DynamicColor liveGreen{rgb(18, 169, 63), rgb(53, 224, 107)};
inline constexpr DynamicColor onTint{rgb(255, 255, 255), rgb(36, 30, 23)};

// The same in both appearances.
inline constexpr DynamicColor tendrelColdSurface = same(rgb(184, 31, 23));
inline constexpr DynamicColor onTendrel = same(rgb(36, 31, 26));
inline constexpr DynamicColor onTendrelSecondary = same(rgb(68, 55, 47));
inline constexpr DynamicColor onTendrelTertiary = same(rgb(94, 83, 75));
inline constexpr DynamicColor onCold = same(rgb(255, 255, 255));
inline constexpr DynamicColor onColdSecondary = same(rgb(255, 232, 229));
inline constexpr DynamicColor onColdTertiary = same(rgb(255, 201, 195));
inline constexpr DynamicColor tendrelTrack = same(rgb(0, 0, 0, 0.14));
inline constexpr DynamicColor coldTrack = same(rgb(255, 255, 255, 0.28));

// The tints of numbered option rows by position: allow, always, accent, cancel, plum.
const std::array<DynamicColor, 5>& optionTints();

}  // namespace Colors

// `color` with its alpha multiplied by `opacity` (a palette colour "at opacity N").
QColor withOpacity(const QColor& color, double opacity);

}  // namespace Theme
