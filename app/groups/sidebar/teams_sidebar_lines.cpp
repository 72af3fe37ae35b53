#include "groups/sidebar/teams_sidebar_lines.h"

#include "card/cockpit_session.h"
#include "groups/sidebar/sidebar_cards.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/text_lines.h"

namespace {

using LinesIn = TeamsSidebarLines::Inputs;

TeamsLine::Program programOf(const LinesIn& in, const CockpitSession* card) {
  if (!card) return TeamsLine::Program::none;
  if (card->program().isShell()) return TeamsLine::Program::shell;
  const QString folder = in.liveCwd ? in.liveCwd(*card) : card->cwd();
  return in.isWorktree && !folder.isEmpty() && in.isWorktree(folder) ? TeamsLine::Program::worktreeAgent
                                                                        : TeamsLine::Program::agent;
}

TeamsLine sessionLine(const LinesIn& in, const QString& key, const QString& nome, const std::optional<QString>& sessionId,
                      const CockpitSession* card, bool inativo) {
  TeamsLine line;
  line.kind = TeamsLine::Kind::session;
  line.key = key;
  line.sessionId = sessionId;
  line.text = in.displayName ? in.displayName(sessionId, nome) : nome;
  if (card) line.cardId = card->id();
  line.selected = card && in.focused == card->id();
  line.program = programOf(in, card);
  line.inativo = inativo;
  line.estado = SessionState::estado(sessionId, inativo, in.live);
  return line;
}

void addFavorites(const LinesIn& in, QList<TeamsLine>& lines) {
  if (in.favorites.isEmpty()) return;
  TeamsLine header;
  header.kind = TeamsLine::Kind::favoritesHeader;
  header.key = QStringLiteral("favorites");
  header.count = int(in.favorites.size());
  header.text = localizedFormat(QStringLiteral("Teams Favorites"), {QString::number(header.count)});
  header.open = in.favoritesOpen;
  lines.append(header);
  if (!in.favoritesOpen) return;
  for (const FavoriteInfo& favorite : in.favorites) {
    const CockpitSession* card = SidebarCards::favoriteCard(favorite, in.cards, in.resolved);
    TeamsLine line;
    line.kind = TeamsLine::Kind::favorite;
    line.key = QStringLiteral("fav:") + favorite.sessionId;
    line.sessionId = favorite.sessionId;
    line.text = in.displayName ? in.displayName(favorite.sessionId, favorite.name) : favorite.name;
    line.help = favorite.cwd;
    line.open = card != nullptr;
    if (card) line.cardId = card->id();
    const bool shell = SidebarCards::isShellFavorite(favorite);
    line.program = shell ? TeamsLine::Program::shell
                         : (in.isWorktree && in.isWorktree(favorite.cwd) ? TeamsLine::Program::worktreeAgent
                                                                          : TeamsLine::Program::agent);
    line.canResume = shell || card || (in.canResume && in.canResume(favorite.sessionId));
    lines.append(line);
  }
}

void addAll(const LinesIn& in, QList<TeamsLine>& lines) {
  TeamsLine all;
  all.kind = TeamsLine::Kind::all;
  all.key = QStringLiteral("all");
  all.count = int(in.cards.size());
  all.text = localizedFormat(QStringLiteral("Teams All"), {QString::number(all.count)});
  all.selected = in.filter.kind() == GroupFilter::Kind::all;
  lines.append(all);
}

void addGroup(const LinesIn& in, const WorkGroup& group, QList<TeamsLine>& lines) {
  const QList<GroupMemberInfo> members = WorkGroupStore::members(group, in.live);
  TeamsLine header;
  header.kind = TeamsLine::Kind::groupHeader;
  header.key = QStringLiteral("group:") + group.id;
  header.groupId = group.id;
  // A name another writer left in the index is shown on one line, not rewritten.
  header.text = TextLines::oneLineName(group.name);
  header.count = int(members.size());
  header.colorHex = group.colorHex;
  header.selected = in.filter == GroupFilter::group(group.id);
  if (!group.workspaces.isEmpty())
    header.scopeSymbol = in.groups.scope(group) == WorkGroupStore::Scope::crossProject
                             ? QStringLiteral("arrow.triangle.branch")
                             : QStringLiteral("folder");
  lines.append(header);
  if (members.isEmpty()) {
    TeamsLine hint;
    hint.kind = TeamsLine::Kind::emptyHint;
    hint.key = QStringLiteral("hint:") + group.id;
    hint.groupId = group.id;
    hint.text = localized(QStringLiteral("Teams Empty Hint"));
    lines.append(hint);
  }
  for (const GroupMemberInfo& member : members) {
    const CockpitSession* card = SidebarCards::memberCard(member.sessionId, in.cards, in.resolved);
    TeamsLine line = sessionLine(in, QStringLiteral("member:") + group.id + u':' + member.sessionId, member.name,
                                 member.sessionId, card, !member.isLive);
    line.kind = TeamsLine::Kind::member;
    line.groupId = group.id;
    line.member = true;
    line.canResume = line.inativo && in.canResume && in.canResume(member.sessionId);
    lines.append(line);
  }
}

void addUngrouped(const LinesIn& in, QList<TeamsLine>& lines) {
  const QList<CockpitSession*> cards = SidebarCards::semGrupo(in.cards, in.resolved, in.groups);
  TeamsLine header;
  header.kind = TeamsLine::Kind::ungroupedHeader;
  header.key = QStringLiteral("ungrouped");
  header.count = int(cards.size());
  header.text = localizedFormat(QStringLiteral("Teams Ungrouped"), {QString::number(header.count)});
  header.selected = in.filter.kind() == GroupFilter::Kind::ungrouped;
  lines.append(header);
  for (const CockpitSession* card : cards) {
    const auto live = in.resolved.constFind(card->id());
    const std::optional<QString> sessionId =
        live == in.resolved.cend() ? std::nullopt : std::optional<QString>(live->sessionId);
    const bool exited = card->state().kind == CockpitSession::State::Kind::exited;
    lines.append(sessionLine(in, QStringLiteral("card:") + card->id().toString(QUuid::WithoutBraces),
                             SidebarCards::cardName(*card, in.resolved), sessionId, card, exited));
  }
}

}  // namespace

namespace TeamsSidebarLines {

QList<TeamsLine> build(const Inputs& in) {
  QList<TeamsLine> lines;
  addFavorites(in, lines);
  addAll(in, lines);
  for (const WorkGroup& group : in.groups.groups()) addGroup(in, group, lines);
  addUngrouped(in, lines);
  return lines;
}

}  // namespace TeamsSidebarLines
