#include "navigation/model/panes/team_row_look.h"

#include "groups/work_group.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"

bool TeamRowLook::operator==(const TeamRowLook& other) const {
  if (isRenaming || isColorPicking || other.isRenaming || other.isColorPicking) return false;
  return row == other.row && colorHex == other.colorHex && crossProject == other.crossProject &&
         hasWorkspaces == other.hasWorkspaces && hint == other.hint && expanded == other.expanded &&
         isDropTarget == other.isDropTarget;
}

QString TeamRowLook::teamHint(const std::optional<WorkGroup>& team, bool crossProject, qint64 memberCount) {
  if (!team) return {};
  const QString count = localizedCount(QStringLiteral("Teams Member Count"), memberCount, {QString::number(memberCount)});
  const char* scope = team->workspaces.isEmpty() ? "Teams Empty Hint"
                      : crossProject             ? "Teams Cross Project"
                                                 : "Teams Single Project";
  return count + u'\n' + localized(QString::fromLatin1(scope));
}

QString TeamRowLook::memberHint(const NavigatorRow& member) {
  const QString state = localized(member.memberIsLive ? QStringLiteral("Teams Member Live")
                                                      : QStringLiteral("Teams Member Inactive"));
  if (!member.memberCwd) return state;
  return Paths::tildeShortened(*member.memberCwd) + u'\n' + state;
}

QString TeamRowLook::favoriteFolder(const NavigatorRow& favorite) {
  return favorite.subtitle ? Paths::tildeShortened(*favorite.subtitle) : QString();
}
