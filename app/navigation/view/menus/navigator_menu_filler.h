// Turns a navigator menu's entries into QMenu actions: plain text without icons, disabled entries
// greyed with their own (blocked) text, sections as titled separators, submenus and checkable
// toggles, and the "Open In" submenu of a folder. Either way the "navigator_menu" diagnostic event
// tells where each named entry lies once the menu shows. Main thread only.
#pragma once

#include <QList>

#include "navigation/model/menus/navigator_menu_entry.h"

class QMenu;

namespace NavigatorMenuFiller {
void fill(QMenu& menu, const QList<NavigatorMenuEntry>& entries);
// For a menu filled by hand: the event over its actions that have an object name.
void logShown(QMenu& menu);
}  // namespace NavigatorMenuFiller
