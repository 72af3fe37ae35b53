// The navigator's card switches applied to the cockpit's cards, and the card a favourite row
// stands for. Pure and linear in the number of cards.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "navigation/model/navigator_filters.h"
#include "navigation/model/navigator_row.h"

class CockpitSession;


namespace NavigatorFilterLogic {

// The cards to list, in input order: top-level cards that pass the three switches, and the
// children of those that have not exited (or all, with `showExited`). When every top-level card
// sleeps, the sleeping ones are listed whatever `showDeferred` says.
QList<CockpitSession*> sessions(const QList<CockpitSession*>& cards, const NavigatorFilters& filters);
// There is a top-level card, and every one sleeps.
bool everyCardAsleep(const QList<CockpitSession*>& cards);
// Whether a top-level card passes the three switches.
bool passes(const CockpitSession& card, const NavigatorFilters& filters);
// The first card a favourite row stands for: for a shell favourite a top-level shell card in the
// same folder (symbolic links resolved); for an agent favourite the first card whose live id, or
// else resume id, is the favourite's key. None for a row without a key.
CockpitSession* matchingSession(const NavigatorRow& favorite, const QList<CockpitSession*>& cards,
                                const std::function<std::optional<QString>(const CockpitSession&)>& liveId);
// Many favourites over the same cards: FavoriteCards, which indexes the cards once.

}  // namespace NavigatorFilterLogic
