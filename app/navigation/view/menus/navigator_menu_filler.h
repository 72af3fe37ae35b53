// Turns a navigator menu's entries into QMenu actions: plain text without icons, disabled entries
// greyed with their own (blocked) text, sections as titled separators, submenus and checkable
// toggles, and the "Open In" submenu of a folder. Main thread only.
#pragma once

#include <QList>

#include "navigation/model/menus/navigator_menu_entry.h"

class QMenu;

namespace NavigatorMenuFiller {
void fill(QMenu& menu, const QList<NavigatorMenuEntry>& entries);
}  // namespace NavigatorMenuFiller
