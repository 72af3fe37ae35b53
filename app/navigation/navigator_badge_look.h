// What one capsule badge of a navigator row shows: its text (already localised), fill and ink
// colours, an optional symbol and the short text it shows, beside its symbol, where its row has no
// room for the whole text (empty: the symbol alone; none: the badge has no short form and gives
// way). A value compared member by member, so that a row is redrawn only when its badge changes.
#pragma once

#include <QString>
#include <optional>

#include "kit/theme.h"

struct NavigatorBadgeLook {
  QString text;
  Theme::DynamicColor fill;
  Theme::DynamicColor ink;
  std::optional<QString> icon;
  std::optional<QString> shortText;

  bool operator==(const NavigatorBadgeLook&) const = default;
};

// How a badge shows beside its row's name. Names come first: the name keeps its whole width and
// the badge takes what is left of `room` after it, whole, else in its short form (when it has
// one), else not at all; only then is the name itself shortened.
enum class NavigatorBadgeForm { whole, shortForm, hidden };

inline NavigatorBadgeForm fitNavigatorBadge(double room, double nameWidth, double wholeWidth,
                                            std::optional<double> shortWidth) {
  const double left = room - nameWidth;
  if (left >= wholeWidth) return NavigatorBadgeForm::whole;
  if (shortWidth && left >= *shortWidth) return NavigatorBadgeForm::shortForm;
  return NavigatorBadgeForm::hidden;
}

namespace NavigatorTones {

// A palette colour with its opacity multiplied by `opacity`, in both appearances.
inline Theme::DynamicColor faded(const Theme::DynamicColor& color, double opacity) {
  return Theme::color(Theme::withOpacity(color.light(), opacity), Theme::withOpacity(color.dark(), opacity));
}

// The fill of a badge inked in `color`: that colour at 14 %.
inline Theme::DynamicColor badgeFill(const Theme::DynamicColor& color) { return faded(color, 0.14); }

}  // namespace NavigatorTones
