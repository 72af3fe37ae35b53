// What one capsule badge of a navigator row shows: its text (already localised), fill and ink
// colours and an optional symbol. A value compared member by member, so that a row is redrawn
// only when its badge changes.
#pragma once

#include <QString>
#include <optional>

#include "kit/theme.h"

struct NavigatorBadgeLook {
  QString text;
  Theme::DynamicColor fill;
  Theme::DynamicColor ink;
  std::optional<QString> icon;

  bool operator==(const NavigatorBadgeLook&) const = default;
};

namespace NavigatorTones {

// A palette colour with its opacity multiplied by `opacity`, in both appearances.
inline Theme::DynamicColor faded(const Theme::DynamicColor& color, double opacity) {
  return Theme::color(Theme::withOpacity(color.light(), opacity), Theme::withOpacity(color.dark(), opacity));
}

// The fill of a badge inked in `color`: that colour at 14 %.
inline Theme::DynamicColor badgeFill(const Theme::DynamicColor& color) { return faded(color, 0.14); }

}  // namespace NavigatorTones
