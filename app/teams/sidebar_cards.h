// Which cockpit cards the Teams sidebar lists where: the cards in no team (`semGrupo`), the card a
// group member is shown with, and the card a favourite is open in. The cards are the top-level
// cards in cockpit order; membership is judged by each card's session: its paired live session,
// else (asleep, or its agent not paired yet) the session it resumes. Pure; main thread (the cards
// are main-thread objects).
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <optional>

#include "catalog/favorite_info.h"
#include "live/live_session.h"

class CockpitSession;
class WorkGroupStore;

namespace SidebarCards {

// The ids of the cards, and of those that are shells.
QSet<QUuid> ids(const QList<CockpitSession*>& cards);
QSet<QUuid> shellIds(const QList<CockpitSession*>& cards);
// The top-level cards of `sessions`, in order.
QList<CockpitSession*> topLevel(const QList<CockpitSession*>& sessions);
// The session a card stands for: its paired live session, else the one it resumes.
std::optional<QString> sessionOf(const CockpitSession& card, const QHash<QUuid, LiveSession>& resolved);
// The cards that stand for no session, or for one in no group.
QList<CockpitSession*> semGrupo(const QList<CockpitSession*>& cards, const QHash<QUuid, LiveSession>& resolved,
                                const WorkGroupStore& groups);
// The first card that stands for the session `sessionId`.
CockpitSession* memberCard(const QString& sessionId, const QList<CockpitSession*>& cards,
                           const QHash<QUuid, LiveSession>& resolved);
// The card a favourite is open in, matched as the navigator matches its favourites: a shell
// favourite by a shell card in the same folder (links resolved), an agent favourite by a card
// whose live session, or else resume id, is the favourite's session.
CockpitSession* favoriteCard(const FavoriteInfo& favorite, const QList<CockpitSession*>& cards,
                             const QHash<QUuid, LiveSession>& resolved);
bool isShellFavorite(const FavoriteInfo& favorite);
// The name a session row shows: the live session's name, else the card's requested name.
QString cardName(const CockpitSession& card, const QHash<QUuid, LiveSession>& resolved);

}  // namespace SidebarCards
