// The two looks of the usage cards: flat in the theme's colours in the menus, light on dark under
// the radial menu (in its glass or solid style).
#pragma once

#include "kit/widgets/radial_style.h"

struct UsageCardChrome {
  enum class Kind { menu, radial };

  Kind kind = Kind::menu;
  RadialStyle style = RadialStyle::solid;  // read only in the radial chrome

  static constexpr UsageCardChrome menu() { return {Kind::menu, RadialStyle::solid}; }
  static constexpr UsageCardChrome radial(RadialStyle style) { return {Kind::radial, style}; }

  bool isRadial() const { return kind == Kind::radial; }
  // Two menu chromes are equal whatever style they carry.
  bool operator==(const UsageCardChrome& other) const {
    return kind == other.kind && (kind == Kind::menu || style == other.style);
  }
};
