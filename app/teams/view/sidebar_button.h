// The Teams sidebar's small square icon button (and the cockpit header's Teams toggle), a kit
// IconButton: one symbol at 11 points in a 16-point square in its tint, in the primary text colour
// on the row fill (radius 6) while the pointer is over it, easing in and out over 0.1 s; the arrow
// cursor. It takes keyboard focus as a Qt button does.
#pragma once

#include "kit/theme.h"
#include "kit/widgets/icon_button_look.h"

class IconButton;
class QString;
class QWidget;

namespace SidebarButton {

IconButtonLook look(Theme::DynamicColor tint);
IconButton* make(const QString& symbol, const QString& help, Theme::DynamicColor tint, QWidget* parent);

}  // namespace SidebarButton
