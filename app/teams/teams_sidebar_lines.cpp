#include "teams/teams_sidebar_lines.h"

#include "card/cockpit_session.h"
#include "teams/sidebar_cards.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/text/outside_text.h"

namespace {

using LinesIn = TeamsSidebarLines::Inputs;

// What a build looks up for every line, found once per build rather than by a walk per line:
// the first card (in cockpit order) that stands for each session id (SidebarCards::sessionOf),
// and the first live session of each id.
struct TeamsLinesIndex {
  QHash<QString, const CockpitSession*> cardBySession;
  QHash<QString, const LiveSession*> liveById;
};

TeamsLinesIndex teamsLinesIndexOf(const LinesIn& in) {
  TeamsLinesIndex index;
  index.cardBySession.reserve(in.resolved.size());
  for (const CockpitSession* card : in.cards) {
    const std::optional<QString> session = SidebarCards::sessionOf(*card, in.resolved);
    if (session && !index.cardBySession.contains(*session)) index.cardBySession.insert(*session, card);
  }
  index.liveById.reserve(in.live.size());
  for (const LiveSession& live : in.live)
    if (!index.liveById.contains(live.sessionId)) index.liveById.insert(live.sessionId, &live);
  return index;
}

TeamsLine::Program programOf(const LinesIn& in, const CockpitSession* card) {
  if (!card) return TeamsLine::Program::none;
  if (card->program().isShell()) return TeamsLine::Program::shell;
  const QString folder = in.liveCwd ? in.liveCwd(*card) : card->cwd();
  return in.isWorktree && !folder.isEmpty() && in.isWorktree(folder) ? TeamsLine::Program::worktreeAgent
                                                                        : TeamsLine::Program::agent;
}

TeamsLine sessionLine(const LinesIn& in, const TeamsLinesIndex& index, const QString& key, const QString& nome,
                      const std::optional<QString>& sessionId,
                      const CockpitSession* card, bool inativo) {
  TeamsLine line;
  line.kind = TeamsLine::Kind::session;
  line.key = key;
  line.sessionId = sessionId;
  line.text = OutsideText::oneLine(in.displayName ? in.displayName(sessionId, nome) : nome);
  if (card) line.cardId = card->id();
  line.selected = card && in.focused == card->id();
  line.program = programOf(in, card);
  line.inativo = inativo;
  line.estado = SessionState::estado(card && card->isDeferred(), inativo,
                                     sessionId ? index.liveById.value(*sessionId) : nullptr);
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
  lines.append(std::move(header));
  if (!in.favoritesOpen) return;
  for (const FavoriteInfo& favorite : in.favorites) {
    const CockpitSession* card = SidebarCards::favoriteCard(favorite, in.cards, in.resolved);
    TeamsLine line;
    line.kind = TeamsLine::Kind::favorite;
    line.key = QStringLiteral("fav:") + favorite.sessionId;
    line.sessionId = favorite.sessionId;
    line.text = OutsideText::oneLine(in.displayName ? in.displayName(favorite.sessionId, favorite.name) : favorite.name);
    line.help = favorite.cwd;
    line.open = card != nullptr;
    if (card) line.cardId = card->id();
    const bool shell = SidebarCards::isShellFavorite(favorite);
    line.program = shell ? TeamsLine::Program::shell
                         : (in.isWorktree && in.isWorktree(favorite.cwd) ? TeamsLine::Program::worktreeAgent
                                                                          : TeamsLine::Program::agent);
    line.canResume = shell || card || (in.canResume && in.canResume(favorite.sessionId));
    lines.append(std::move(line));
  }
}

void addAll(const LinesIn& in, QList<TeamsLine>& lines) {
  TeamsLine all;
  all.kind = TeamsLine::Kind::all;
  all.key = QStringLiteral("all");
  all.count = int(in.cards.size());
  all.text = localizedFormat(QStringLiteral("Teams All"), {QString::number(all.count)});
  all.selected = in.filter.kind() == GroupFilter::Kind::all;
  lines.append(std::move(all));
}

void addGroup(const LinesIn& in, const TeamsLinesIndex& index, const WorkGroup& group, QList<TeamsLine>& lines) {
  const QList<GroupMemberInfo> members = WorkGroupStore::members(group, index.liveById);
  TeamsLine header;
  header.kind = TeamsLine::Kind::groupHeader;
  header.key = QStringLiteral("group:") + group.id;
  header.groupId = group.id;
  // A name another writer left in the index is shown on one line, not rewritten.
  header.text = OutsideText::oneLine(group.name).trimmed();
  header.count = int(members.size());
  header.colorHex = group.colorHex;
  header.selected = in.filter == GroupFilter::group(group.id);
  if (!group.workspaces.isEmpty())
    header.scopeSymbol = in.groups.scope(group) == WorkGroupStore::Scope::crossProject
                             ? QStringLiteral("arrow.triangle.branch")
                             : QStringLiteral("folder");
  lines.append(std::move(header));
  if (members.isEmpty()) {
    TeamsLine hint;
    hint.kind = TeamsLine::Kind::emptyHint;
    hint.key = QStringLiteral("hint:") + group.id;
    hint.groupId = group.id;
    hint.text = localized(QStringLiteral("Teams Empty Hint"));
    lines.append(std::move(hint));
  }
  for (const GroupMemberInfo& member : members) {
    const CockpitSession* card = index.cardBySession.value(member.sessionId);
    TeamsLine line = sessionLine(in, index, QStringLiteral("member:") + group.id + u':' + member.sessionId, member.name,
                                 member.sessionId, card, !member.isLive);
    line.kind = TeamsLine::Kind::member;
    line.groupId = group.id;
    line.member = true;
    line.canResume = line.inativo && in.canResume && in.canResume(member.sessionId);
    lines.append(std::move(line));
  }
}

void addUngrouped(const LinesIn& in, const TeamsLinesIndex& index, QList<TeamsLine>& lines) {
  const QList<CockpitSession*> cards = SidebarCards::semGrupo(in.cards, in.resolved, in.groups);
  TeamsLine header;
  header.kind = TeamsLine::Kind::ungroupedHeader;
  header.key = QStringLiteral("ungrouped");
  header.count = int(cards.size());
  header.text = localizedFormat(QStringLiteral("Teams Ungrouped"), {QString::number(header.count)});
  header.selected = in.filter.kind() == GroupFilter::Kind::ungrouped;
  lines.append(std::move(header));
  for (const CockpitSession* card : cards) {
    const auto live = in.resolved.constFind(card->id());
    const std::optional<QString> sessionId =
        live == in.resolved.cend() ? std::nullopt : std::optional<QString>(live->sessionId);
    const bool exited = card->state().kind == CockpitSession::State::Kind::exited;
    lines.append(sessionLine(in, index, in.cardKey ? in.cardKey(*card) : TeamsSidebarLines::cardKey(card->id()),
                             SidebarCards::cardName(*card, in.resolved), sessionId, card, exited));
  }
}

}  // namespace

namespace TeamsSidebarLines {

QString cardKey(const QUuid& cardId) { return QStringLiteral("card:") + cardId.toString(QUuid::WithoutBraces); }

std::optional<QString> dragText(const TeamsLine& line) {
  const bool row = line.kind == TeamsLine::Kind::member || line.kind == TeamsLine::Kind::session;
  if (!row || !line.cardId) return std::nullopt;
  return line.cardId->toString(QUuid::WithoutBraces).toUpper();
}

QList<TeamsLine> build(const Inputs& in) {
  QList<TeamsLine> lines;
  addFavorites(in, lines);
  addAll(in, lines);
  const TeamsLinesIndex index = teamsLinesIndexOf(in);
  for (const WorkGroup& group : in.groups.groups()) addGroup(in, index, group, lines);
  addUngrouped(in, index, lines);
  return lines;
}

}  // namespace TeamsSidebarLines
