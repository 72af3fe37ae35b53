// One inline action of a navigator row: a symbol button in the row's action rail.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "kit/theme.h"

struct NavigatorRowAction {
  QString id;    // unique within the row
  QString icon;  // a symbol name (Symbols)
  QString hint;  // already localised; empty gives no hint
  std::optional<Theme::DynamicColor> tint;  // when set, the glyph is always drawn in it
  std::function<void()> run;
};
