// The lines of the Teams sidebar as values, top to bottom: the favourites header and its rows,
// "All", each team's header with its members (or its empty hint), then "Ungrouped" and its
// cards. Each line has a stable key (the team, session or card it shows), so that a view compares
// two builds line by line and repaints only the lines that differ. Pure; main thread (it reads
// the cards).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "catalog/favorite_info.h"
#include "groups/group_filter.h"
#include "teams/session_state.h"
#include "live/live_session.h"

class CockpitSession;
class WorkGroupStore;

struct TeamsLine {
  enum class Kind { favoritesHeader, favorite, all, groupHeader, emptyHint, member, ungroupedHeader, session };
  enum class Program { none, agent, worktreeAgent, shell };

  Kind kind = Kind::all;
  QString key;   // unique among the lines of one build
  QString text;  // the name or header text shown
  int count = 0;
  bool selected = false;  // the filter shows this line's team, "All" or "Ungrouped"; the focused card
  // Teams.
  QString groupId;
  std::optional<QString> colorHex;
  std::optional<QString> scopeSymbol;  // none for a team without folders
  // Session, member and favourite rows.
  std::optional<QString> sessionId;
  std::optional<QUuid> cardId;
  QString help;  // a favourite's folder
  Program program = Program::none;
  EstadoDaSessao estado = EstadoDaSessao::idle;
  bool inativo = false;
  bool member = false;
  bool canResume = false;  // a closed member or a favourite can be reopened by resuming
  bool open = false;       // a favourite open in a card; the favourites block unfolded

  bool operator==(const TeamsLine&) const = default;
};

namespace TeamsSidebarLines {

struct Inputs {
  const WorkGroupStore& groups;
  const QList<CockpitSession*>& cards;  // top-level cards, cockpit order
  const QHash<QUuid, LiveSession>& resolved;
  const QList<LiveSession>& live;
  const QList<FavoriteInfo>& favorites;
  GroupFilter filter;
  std::optional<QUuid> focused;
  bool favoritesOpen = false;
  std::function<bool(const QString& sessionId)> canResume;
  std::function<bool(const QString& folder)> isWorktree;
  std::function<QString(const std::optional<QString>& sessionId, const QString& fallback)> displayName;
  std::function<QString(const CockpitSession& card)> liveCwd;
  // The key of a card's line, "card:" and its id; made here when not given.
  std::function<QString(const CockpitSession& card)> cardKey;
};

QList<TeamsLine> build(const Inputs& in);
QString cardKey(const QUuid& cardId);
// What dragging the line carries, a plain text: a session or member row that has a card carries
// the card's id in the standard textual UUID form (what a drop on a team reads); any other line
// cannot be dragged.
std::optional<QString> dragText(const TeamsLine& line);

}  // namespace TeamsSidebarLines
