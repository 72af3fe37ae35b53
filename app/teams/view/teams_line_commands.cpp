#include "teams/view/teams_line_commands.h"

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/live_matching.h"
#include "teams/sidebar_cards.h"
#include "teams/team_drops.h"
#include "teams/teams_sidebar_actions.h"
#include "groups/work_group_store.h"

void TeamsLineCommands::reopenMember(const TeamsLine& line) const {
  if (!parts_.present() || !line.sessionId) return;
  const std::optional<WorkGroup> group = parts_.groups->groupWithId(line.groupId);
  GroupMemberInfo member;
  for (const GroupMemberInfo& info : group ? WorkGroupStore::members(*group, parts_.live->liveSessions()) : QList<GroupMemberInfo>())
    if (info.sessionId == *line.sessionId) member = info;
  if (member.sessionId.isEmpty()) return;
  const QString name = member.name;
  parts_.reopen->reopenMember(member, line.canResume, [name](CardReopen::Outcome outcome) {
    TeamsSidebarActions::tell({true, TeamsSidebarActions::memberReopenToast(outcome, name)});
  });
}

void TeamsLineCommands::reopenFavorite(const TeamsLine& line) const {
  if (!parts_.present() || !line.sessionId) return;
  const QHash<QString, FavoriteInfo>& favorites = parts_.prefs->favoriteInfo();
  const auto stored = favorites.constFind(*line.sessionId);
  if (stored == favorites.cend()) return;
  const FavoriteInfo favorite = *stored;
  const QString name = favorite.name;
  parts_.reopen->reopenFavorite(favorite, [name](CardReopen::Outcome outcome) {
    TeamsSidebarActions::tell({true, TeamsSidebarActions::favoriteReopenToast(outcome, name)});
  });
}

bool TeamsLineCommands::dropTexts(const QStringList& texts, const std::optional<QString>& groupId) const {
  if (!parts_.present()) return false;
  const QList<CockpitSession*> cards = parts_.registry->sessions();
  const TeamDrops::Outcome outcome =
      TeamDrops::mover(*parts_.groups, {SidebarCards::ids(cards), parts_.live->resolved(), SidebarCards::shellIds(cards)},
                       texts, groupId, false);
  TeamsSidebarActions::tell(outcome);
  return outcome.handled;
}

void TeamsLineCommands::removeFromTeam(const QString& sessionId) const {
  if (!parts_.present()) return;
  const QList<CockpitSession*> cards = parts_.registry->sessions();
  TeamsSidebarActions::tell(
      TeamDrops::mover(*parts_.groups, {SidebarCards::ids(cards), parts_.live->resolved()}, {sessionId}, std::nullopt, true));
}

void TeamsLineCommands::deleteGroup(const QString& groupId) const {
  if (!parts_.present()) return;
  if (const std::optional<WorkGroup> group = parts_.groups->groupWithId(groupId))
    parts_.setFilter(TeamsSidebarActions::deleteGroup(*parts_.groups, *group, parts_.filter()));
}

void TeamsLineCommands::commitRename(const TeamsRenameField::Target& target, const QString& typed) const {
  if (!parts_.present()) return;
  if (target.group) parts_.groups->rename(target.id, typed);
  else TeamsSidebarActions::renameSession(*parts_.names, target.id, typed);
}
