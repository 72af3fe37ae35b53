// The rows of the navigator's favourites and teams panes: favourite rows (program icon, shown
// name with the alias first, folder hint, star-slash action, a click that opens the favourite),
// team rows (swatch with its palette, name renamed in place, folder marker, member count, menu
// with rename, vaults and delete, drops of sessions) and member rows (live dot, a click that
// reveals or reopens, "▶" to reopen a member that is not live, "−" to take it out). What the rows
// start goes through NavigatorTeamActions.
//
// A team row's widget is touched only when its look changed; a row being renamed or showing its
// palette is never rebuilt, so the field keeps its text and focus. At most one team is renamed
// and one palette is open at a time. Main thread only.
#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "navigation/model/navigator_row.h"
#include "navigation/model/panes/team_row_look.h"
#include "navigation/navigator_cockpit_parts.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_menu.h"
#include "navigation/view/panes/navigator_team_actions.h"

class QObject;
class QWidget;

class NavigatorTeamRows {
 public:
  NavigatorTeamRows(const NavigatorCockpitParts& cockpit, QSet<QString>& expandedTeams, QWidget* host);
  ~NavigatorTeamRows();

  // Runs when the rows' own state changed (rename, palette, drop target, expansion).
  std::function<void()> onStateChanged;

  // The pane's row for a favourite, team or member row; none for other kinds.
  std::optional<NavigatorPaneRow> paneRow(const NavigatorRow& row);
  NavigatorTeamActions& actions() { return actions_; }

  void startRename(const QString& teamId);
  void submitRename(const QString& draft);
  void cancelRename();
  void openPalette(const QString& teamId, QWidget* swatch);
  const std::optional<QString>& renamingTeamId() const { return renameTeamId_; }
  const std::optional<QString>& colorPickingTeamId() const { return colorPickingTeamId_; }
  NavigatorMenuBuilder teamMenu(const QString& teamId);

 private:
  NavigatorPaneRow favoriteRow(const NavigatorRow& row);
  NavigatorPaneRow teamRow(const NavigatorRow& row);
  NavigatorPaneRow memberRow(const NavigatorRow& row);
  TeamRowLook lookOf(const NavigatorRow& row) const;
  void changed();

  NavigatorCockpitParts cockpit_;
  QSet<QString>& expandedTeams_;
  QPointer<QWidget> host_;
  NavigatorTeamActions actions_;
  std::optional<QString> renameTeamId_;
  QString renameTeamDraft_;
  std::optional<QString> colorPickingTeamId_;
  std::optional<QString> dropTargetTeamId_;
  QHash<QString, TeamRowLook> shown_;  // the look each team row widget shows, by row id
  std::unique_ptr<QObject> guard_;     // ends the palette's callback with these rows
};
