// What the drawer under a card draws from its parent card, without widgets: the palette (neutral,
// supervised, or cold once the supervised parent's prompt cache has gone cold), and the title of the
// send button.
//
// Pure functions, main thread (they read cards). A parent that is not supervised never reads the
// clock.
#pragma once

#include <QDateTime>
#include <QString>

#include "card/view/drawer/drawer_colors.h"

class CockpitSession;

namespace DrawerLook {

enum class Palette { neutral, supervised, cold };

// The supervised parent's cache is cold at `now`; false for a parent that is not supervised.
bool isColdParent(const CockpitSession& parent, const QDateTime& now);
Palette paletteOf(const CockpitSession& parent, const QDateTime& now);
DrawerColors colors(Palette palette);
// "Terminal Send To Parent" under a shell card, "Terminal Send To Session" otherwise (an agent
// card, or no parent at all).
QString pasteButtonTitle(const CockpitSession* parentOfShown);

}  // namespace DrawerLook
