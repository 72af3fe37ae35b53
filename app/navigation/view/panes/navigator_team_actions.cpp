#include "navigation/view/panes/navigator_team_actions.h"

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "cockpit/resumable_session.h"
#include "teams/sidebar_cards.h"
#include "teams/team_drops.h"
#include "teams/teams_sidebar_actions.h"
#include "groups/team_move_notice.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/panes/favorite_open_choice.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

NavigatorTeamActions::NavigatorTeamActions(const NavigatorCockpitParts& cockpit, QSet<QString>& expandedTeams)
    : cockpit_(cockpit), expandedTeams_(expandedTeams) {}

void NavigatorTeamActions::focus(const QUuid& cardId) { focusIn(cockpit_, cardId); }

void NavigatorTeamActions::focusIn(const NavigatorCockpitParts& cockpit, const QUuid& cardId) {
  if (!cockpit.present()) return;
  cockpit.stores->workspaces.focusSession(cardId);
  cockpit.layout->enterFullView(cardId);
}

CockpitSession* NavigatorTeamActions::cardHolding(const QString& sessionId) const {
  return holding(cockpit_, sessionId);
}

CockpitSession* NavigatorTeamActions::holding(const NavigatorCockpitParts& cockpit, const QString& sessionId) {
  if (!cockpit.present()) return nullptr;
  for (CockpitSession* card : cockpit.registry->sessions()) {
    const auto paired = cockpit.live->resolved().constFind(card->id());
    if (paired != cockpit.live->resolved().cend() ? paired->sessionId == sessionId
                                                  : card->resumeSessionId() == sessionId)
      return card;
  }
  return nullptr;
}

void NavigatorTeamActions::openFavorite(const NavigatorRow& favorite) {
  if (!cockpit_.present() || cockpit_.reopen.isNull()) return;
  LiveMatching& live = *cockpit_.live;
  const auto liveId = [&live](const CockpitSession& card) -> std::optional<QString> {
    const auto paired = live.resolved().constFind(card.id());
    if (paired == live.resolved().cend()) return std::nullopt;
    return paired->sessionId;
  };
  const auto idOf = [](const CockpitSession* card) { return card ? std::optional<QUuid>(card->id()) : std::nullopt; };
  const QString key = favorite.favoriteKey.value_or(QString());
  const FavoriteOpenChoice choice = FavoriteOpenChoice::of(
      favorite, idOf(NavigatorFilterLogic::matchingSession(favorite, cockpit_.registry->sessions(), liveId)),
      idOf(key.isEmpty() ? nullptr : live.sessionResuming(key)),
      [&] { return ResumableSession::canResume(key, favorite.favoriteCwd); });
  switch (choice.kind) {
    case FavoriteOpenChoice::Kind::nothing: return;
    case FavoriteOpenChoice::Kind::focus: return focus(*choice.cardId);
    case FavoriteOpenChoice::Kind::openShell:
      if (CockpitSession* card = cockpit_.births->openCardIn(*favorite.favoriteCwd, CockpitPrefs::Program::shell))
        focus(card->id());
      return;
    case FavoriteOpenChoice::Kind::notResumable:
      Toaster::shared().show(localizedFormat(QStringLiteral("Favorites Not Resumable Toast"), {favorite.title}),
                             Toaster::Style::info);
      return;
    case FavoriteOpenChoice::Kind::resume: break;
  }
  // The reopened card takes the stored name, whatever alias the row shows.
  const FavoriteInfo info{key, favorite.title, *favorite.favoriteCwd, {}, std::nullopt};
  const NavigatorCockpitParts parts = cockpit_;
  cockpit_.reopen->reopenFavorite(info, [parts, key](CardReopen::Outcome outcome) {
    if (outcome != CardReopen::Outcome::resumed || parts.reopen.isNull()) return;
    if (CockpitSession* card = parts.reopen->reopenedCard(key)) focusIn(parts, card->id());
  });
}

void NavigatorTeamActions::unfavorite(const NavigatorRow& favorite) {
  if (favorite.favoriteKey) SessionPrefs::shared().setFavorite(false, *favorite.favoriteKey, std::nullopt);
}

void NavigatorTeamActions::revealMember(const NavigatorRow& member) {
  if (!member.memberSessionId || !cockpit_.present()) return;
  CockpitSession* card = cardHolding(*member.memberSessionId);
  if (!card && !cockpit_.reopen.isNull()) card = cockpit_.reopen->reopenedCard(*member.memberSessionId);
  if (card) return focus(card->id());
  if (member.memberCwd) reopenMember(*member.memberSessionId, *member.memberCwd, member.title);
}

void NavigatorTeamActions::reopenMember(const QString& sessionId, const QString& cwd, const QString& name) {
  if (!cockpit_.present() || cockpit_.reopen.isNull()) return;
  GroupMemberInfo member{sessionId, name, cwd, false, std::nullopt};
  const NavigatorCockpitParts parts = cockpit_;
  const bool resumable = ResumableSession::canResume(sessionId, cwd);
  cockpit_.reopen->reopenMember(member, resumable, [parts, sessionId, name](CardReopen::Outcome outcome) {
    TeamsSidebarActions::tell({true, TeamsSidebarActions::memberReopenToast(outcome, name)});
    if (parts.reopen.isNull()) return;
    CockpitSession* card = parts.reopen->reopenedCard(sessionId);
    if (!card) card = holding(parts, sessionId);
    if (card) focusIn(parts, card->id());
  });
}

void NavigatorTeamActions::removeMember(const NavigatorRow& member) {
  if (!member.memberSessionId || !member.memberCwd || !cockpit_.stores) return;
  WorkGroupStore& groups = cockpit_.stores->groups;
  const std::optional<WorkGroup> team = groups.group(*member.memberSessionId);
  if (!team) return TeamMoveNotice::announceMove(groups, std::nullopt, std::nullopt);
  groups.move(*member.memberSessionId, *member.memberCwd, member.title, std::nullopt);
  TeamMoveNotice::announceMove(groups, team->name, std::nullopt);
}

bool NavigatorTeamActions::dropSessions(const QStringList& items, const std::optional<QString>& teamId) {
  if (!cockpit_.present()) return false;
  const QList<CockpitSession*> cards = cockpit_.registry->sessions();
  const TeamDrops::Outcome outcome = TeamDrops::mover(
      cockpit_.stores->groups, {SidebarCards::ids(cards), cockpit_.live->resolved(), SidebarCards::shellIds(cards)}, items,
      teamId, false);
  if (!outcome.handled) {
    TeamsSidebarActions::tell(outcome);  // a refused card says why
    return false;
  }
  // Worded as the navigator's membership changes are: a drop onto a team deleted meanwhile only
  // took the sessions out, and says so only when they left a team.
  TeamMoveNotice::announceMove(cockpit_.stores->groups, outcome.origin, teamId);
  if (teamId) expandedTeams_.insert(*teamId);
  return true;
}

bool NavigatorTeamActions::createTeam(const QString& name) {
  if (!cockpit_.stores) return false;
  WorkGroupStore& groups = cockpit_.stores->groups;
  const qsizetype before = groups.groups().size();
  const WorkGroup made = groups.create(name, {});
  if (groups.groups().size() == before) return false;
  Toaster::shared().show(localizedFormat(QStringLiteral("Teams Created Empty"), {made.name}), Toaster::Style::success);
  return true;
}

void NavigatorTeamActions::deleteTeam(const QString& teamId) {
  if (!cockpit_.stores) return;
  WorkGroupStore& groups = cockpit_.stores->groups;
  const std::optional<WorkGroup> team = groups.groupWithId(teamId);
  if (!team) return;
  expandedTeams_.remove(teamId);
  groups.remove(teamId);
  Toaster::shared().show(localizedFormat(QStringLiteral("Teams Deleted"), {team->name}), Toaster::Style::info);
}
