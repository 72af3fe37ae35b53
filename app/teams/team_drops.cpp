#include "teams/team_drops.h"

#include <QSet>

#include "card/card_drag_payload.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "navigation/navigator_drag_payload.h"

namespace {

// The longest form is "navsess:" and a UUID; longer texts are refused before any parse.
constexpr qsizetype kLongestDropText = 44;
constexpr qsizetype kUuidLength = 36;

std::optional<QUuid> bareUuid(const QString& text) {
  if (text.size() != kUuidLength) return std::nullopt;
  const QUuid id = QUuid::fromString(text);
  if (id.isNull()) return std::nullopt;
  return id;
}

struct Mover {
  QString sessionId;
  QString cwd;
  std::optional<QString> name;
};

std::optional<Mover> rosterMover(const WorkGroupStore& groups, const QString& sessionId) {
  for (const WorkGroup& group : groups.groups()) {
    if (!group.roster) continue;
    const auto it = group.roster->find(sessionId);
    if (it != group.roster->end()) return Mover{sessionId, it->second.cwd, it->second.name};
  }
  return std::nullopt;
}

std::optional<Mover> cardMover(const TeamDrops::Cards& cards, const QString& text) {
  const std::optional<QUuid> id = TeamDrops::cardId(text);
  if (!id) return std::nullopt;
  const auto live = cards.resolved.constFind(*id);
  if (!cards.ids.contains(*id) || live == cards.resolved.cend()) return std::nullopt;
  return Mover{live->sessionId, live->cwd, live->name};
}

// Why no dropped card could move: a shell among them, else an agent not registered yet; none when
// no text named a card of the cockpit.
TeamDrops::Outcome refusal(const TeamDrops::Cards& cards, const QStringList& items) {
  bool shell = false, agent = false;
  for (const QString& item : items) {
    const std::optional<QUuid> id = TeamDrops::cardId(item);
    if (!id || !cards.ids.contains(*id)) continue;
    (cards.shells.contains(*id) ? shell : agent) = true;
  }
  if (!shell && !agent) return {};
  const QString key = shell ? QStringLiteral("Teams Shell Refused") : QStringLiteral("Teams Unregistered Refused");
  return {false, TeamDrops::Toast{localized(key), Toaster::Style::error}};
}

}  // namespace

namespace TeamDrops {

std::optional<QUuid> cardId(const QString& text) {
  if (text.size() > kLongestDropText) return std::nullopt;
  if (const auto card = CardDragPayload::parse(text))
    if (card->kind == CardDragPayload::kMove) return card->id;
  if (const auto navigator = NavigatorDragPayload::fromRaw(text))
    if (const NavigatorDragPayload::Session* session = navigator->asSession()) return session->id;
  return bareUuid(text);
}

Outcome mover(WorkGroupStore& groups, const Cards& cards, const QStringList& items, const std::optional<QString>& grupo,
              bool porId) {
  int count = 0;
  std::optional<QString> origin;
  QSet<QString> moved;
  for (const QString& item : items) {
    const std::optional<Mover> who = porId ? rosterMover(groups, item) : cardMover(cards, item);
    if (!who) continue;
    ++count;  // a session already in the target group counts as handled
    if (moved.contains(who->sessionId)) continue;
    moved.insert(who->sessionId);
    if (const std::optional<QString> left = groups.move(who->sessionId, who->cwd, who->name, grupo)) origin = left;
  }
  if (count == 0) return porId ? Outcome{} : refusal(cards, items);
  const std::optional<WorkGroup> target = grupo ? groups.groupWithId(*grupo) : std::nullopt;
  if (target) {
    const QString text = origin ? localizedFormat(QStringLiteral("Teams Moved From"), {*origin, target->name})
                                : localizedFormat(QStringLiteral("Teams Moved"), {target->name});
    return {true, Toast{text, Toaster::Style::success}, origin};
  }
  return {true,
          Toast{localizedFormat(QStringLiteral("Teams Removed"), {origin.value_or(QStringLiteral("—"))}), Toaster::Style::info},
          origin};
}

}  // namespace TeamDrops
