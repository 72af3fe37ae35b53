#include "teams/sidebar_cards.h"

#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/navigator_row.h"

namespace SidebarCards {

QSet<QUuid> ids(const QList<CockpitSession*>& cards) {
  QSet<QUuid> all;
  all.reserve(cards.size());
  for (const CockpitSession* card : cards) all.insert(card->id());
  return all;
}

QSet<QUuid> shellIds(const QList<CockpitSession*>& cards) {
  QSet<QUuid> shells;
  for (const CockpitSession* card : cards)
    if (card->program().isShell()) shells.insert(card->id());
  return shells;
}

QList<CockpitSession*> topLevel(const QList<CockpitSession*>& sessions) {
  QList<CockpitSession*> cards;
  for (CockpitSession* card : sessions)
    if (!card->parentSessionId()) cards.append(card);
  return cards;
}

std::optional<QString> sessionOf(const CockpitSession& card, const QHash<QUuid, LiveSession>& resolved) {
  const auto live = resolved.constFind(card.id());
  if (live != resolved.cend()) return live->sessionId;
  return card.resumeSessionId();
}

QList<CockpitSession*> semGrupo(const QList<CockpitSession*>& cards, const QHash<QUuid, LiveSession>& resolved,
                                const WorkGroupStore& groups) {
  QList<CockpitSession*> kept;
  for (CockpitSession* card : cards) {
    const std::optional<QString> session = sessionOf(*card, resolved);
    if (!session || !groups.group(*session)) kept.append(card);
  }
  return kept;
}

CockpitSession* memberCard(const QString& sessionId, const QList<CockpitSession*>& cards,
                           const QHash<QUuid, LiveSession>& resolved) {
  for (CockpitSession* card : cards)
    if (sessionOf(*card, resolved) == sessionId) return card;
  return nullptr;
}

bool isShellFavorite(const FavoriteInfo& favorite) { return favorite.program == QStringLiteral("shell"); }

CockpitSession* favoriteCard(const FavoriteInfo& favorite, const QList<CockpitSession*>& cards,
                             const QHash<QUuid, LiveSession>& resolved) {
  NavigatorRow row;
  row.kind = NavigatorRowKind::favoriteItem;
  row.favoriteKey = favorite.sessionId;
  row.favoriteCwd = favorite.cwd;
  row.favoriteIsShell = isShellFavorite(favorite);
  return NavigatorFilterLogic::matchingSession(row, cards, [&resolved](const CockpitSession& card) -> std::optional<QString> {
    const auto live = resolved.constFind(card.id());
    if (live == resolved.cend()) return std::nullopt;
    return live->sessionId;
  });
}

QString cardName(const CockpitSession& card, const QHash<QUuid, LiveSession>& resolved) {
  const auto live = resolved.constFind(card.id());
  if (live != resolved.cend() && live->name && !live->name->isEmpty()) return *live->name;
  return card.requestedName();
}

}  // namespace SidebarCards
