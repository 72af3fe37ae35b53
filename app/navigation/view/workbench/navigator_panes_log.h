// The navigator's diagnostic event `navigator_panes`: where the favourites' and teams' rows lie on
// the screen, with their titles (outside text, only as values), whether a member is live, and the
// centres of each row's rail buttons (its actions by their ids, and the menu), of the teams
// pane's "+" (where it shows under the pointer) and of the toolbar's new-team button, so that a desktop test drives the panes as a
// person would. Written on the main thread after a reload that changed
// either pane, while the navigator shows; reads the panes only.
#pragma once

#include <QList>

#include "navigation/model/navigator_row.h"

class NavigatorPane;
class QWidget;

namespace NavigatorPanesLog {

void logPanes(const NavigatorPane& favorites, const QList<NavigatorRow>& favoriteRows, const NavigatorPane& teams,
              const QList<NavigatorRow>& teamRows, const QWidget* addTeam, const QWidget* newTeam);

}  // namespace NavigatorPanesLog
