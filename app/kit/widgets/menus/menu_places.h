// Where a menu's entries are on screen, told in the diagnostic log once the menu shows, so that
// a desktop test can choose an entry as a person would. Main thread only.
#pragma once

#include <QString>

class QMenu;

namespace MenuPlaces {

// On the next turn of the event loop, when `menu` is on screen: the event `event` with the
// centre of each entry that has an object name, under that name (separators and unnamed entries
// left out). Nothing when the menu has closed by then.
void logWhenShown(const QMenu& menu, const QString& event);

}  // namespace MenuPlaces
