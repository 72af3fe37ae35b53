// A titled section of a menu whose title is never cut. The styles size a menu by its entries
// alone, so a section title longer than every entry was clipped at the menu's edge ("Receive
// answers fro"); adding a section through here raises the menu's minimum width to hold it.
// Main thread only.
#pragma once

#include <QString>

class QAction;
class QMenu;

namespace MenuSection {

// Adds the section `title` to `menu` and widens the menu's minimum to the title's width.
QAction* add(QMenu& menu, const QString& title);
// The width `menu` needs to show the section `title` whole.
int widthFor(const QMenu& menu, const QString& title);

}  // namespace MenuSection
