// What a team or member row of the navigator's teams pane shows besides its NavigatorRow: the
// team's colour text, folder marker and hover hint, whether it is open and under a drag, and
// whether it is being renamed or recoloured. Two looks are equal only when neither is being
// edited and every shown field matches, so the pane never touches an equal row and never
// rebuilds one whose field or palette is open. Pure; any thread.
#pragma once

#include <QString>
#include <optional>

#include "navigation/model/navigator_row.h"

struct WorkGroup;

struct TeamRowLook {
  NavigatorRow row;
  std::optional<QString> colorHex;
  bool crossProject = false;
  bool hasWorkspaces = false;
  QString hint;
  bool expanded = false;
  bool isDropTarget = false;
  bool isRenaming = false;
  bool isColorPicking = false;

  bool operator==(const TeamRowLook& other) const;

  // Two lines: the member count, then whether the team has no folders, spans repositories or
  // works in one. Empty for a team that is gone.
  static QString teamHint(const std::optional<WorkGroup>& team, bool crossProject, qint64 memberCount);
  // The member's folder with the home folder shown as "~" (only on a whole path component), then
  // whether the member is live.
  static QString memberHint(const NavigatorRow& member);
  // A favourite's folder with the home folder shown as "~"; empty without one.
  static QString favoriteFolder(const NavigatorRow& favorite);
};
