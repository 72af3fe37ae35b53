// What the navigator's favourite, team and member rows do to the cards and the teams: open a
// favourite (focus its card, start a shell in its folder, resume its agent, or say it can no
// longer be resumed), reveal or reopen a member, take a member out of its team, move dropped
// sessions into a team, and create and delete teams. Focusing a card records it as the active
// workspace's focused session and brings it to the full view. Every toast goes through the app's
// toast queue. Main thread only; the cockpit's parts are held weakly and nothing happens once
// one is gone.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

#include "navigation/model/navigator_row.h"
#include "navigation/navigator_cockpit_parts.h"

class CockpitSession;

class NavigatorTeamActions {
 public:
  // `expandedTeams` is the navigator's set of open teams: a drop opens its team, a delete closes it.
  NavigatorTeamActions(const NavigatorCockpitParts& cockpit, QSet<QString>& expandedTeams);

  void openFavorite(const NavigatorRow& favorite);
  void unfavorite(const NavigatorRow& favorite);
  // Focuses the card holding the member's session (or the card that reopened it), else reopens it.
  void revealMember(const NavigatorRow& member);
  void reopenMember(const QString& sessionId, const QString& cwd, const QString& name);
  void removeMember(const NavigatorRow& member);
  // Moves the sessions of the cards the items name into `teamId`; false when none moved.
  bool dropSessions(const QStringList& items, const std::optional<QString>& teamId);
  // Creates an empty team under the store's name rule; false when the name is blank.
  bool createTeam(const QString& name);
  void deleteTeam(const QString& teamId);

  void focus(const QUuid& cardId);
  // The first card whose live session, or else resume id, is `sessionId`.
  CockpitSession* cardHolding(const QString& sessionId) const;

 private:
  static void focusIn(const NavigatorCockpitParts& cockpit, const QUuid& cardId);
  static CockpitSession* holding(const NavigatorCockpitParts& cockpit, const QString& sessionId);

  NavigatorCockpitParts cockpit_;
  QSet<QString>& expandedTeams_;
};
