// The inline action button of a navigator row, a kit IconButton: the action's symbol at 11 points
// in a 21-point rounded square (radius 4, also its hit shape), in the action's tint, else the
// tertiary text colour and the primary on the row fill under the pointer; the stacked pointing
// hand and the action's hint ("act:<id>"). A click closes any hint at once, then runs the action.
#pragma once

#include <optional>

#include "kit/theme.h"
#include "kit/widgets/icon_button_look.h"
#include "navigation/navigator_row_action.h"

class IconButton;
class QWidget;

namespace NavigatorActionButton {

inline constexpr int side = 21;

IconButtonLook look(const std::optional<Theme::DynamicColor>& tint);
IconButton* make(const NavigatorRowAction& action, QWidget* parent);
// Shows `action` on a button made by `make` (a row reused for another chrome).
void bind(IconButton& button, const NavigatorRowAction& action);

}  // namespace NavigatorActionButton
