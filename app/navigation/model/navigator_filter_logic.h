// The navigator's card switches applied to the cockpit's cards, and the card a favourite row
// stands for. Pure and linear in the number of cards (each card's folder resolved at most once,
// only while a sleeping card is hidden by the switch). Main thread only.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "navigation/model/navigator_filters.h"
#include "navigation/model/navigator_row.h"

class CockpitSession;
class ResolvedPaths;


namespace NavigatorFilterLogic {

// A card's working folder as the navigator files it under a worktree; the default is its `cwd`.
using CardFolder = std::function<QString(const CockpitSession&)>;

// The cards to list, in input order: top-level cards that pass the three switches, and the
// children of those that have not exited (or all, with `showExited`). The sleeping switch, turned
// off, hides only cards put to sleep in this run: a card the restore brought back asleep was open
// when the app quit and stays listed until it is closed. A card put to sleep is listed whatever
// `showDeferred` says when every top-level card in its folder sleeps: the cockpit scoped to that
// folder, or to all of them, then shows only its "asleep" hint, which sends the user to these rows.
// `paths`: folders resolved by the caller's build (or kept by its owner), shared with the panes;
// none resolves afresh.
QList<CockpitSession*> sessions(const QList<CockpitSession*>& cards, const NavigatorFilters& filters,
                                const CardFolder& folder = {}, ResolvedPaths* paths = nullptr);
// Whether a top-level card passes the three switches (a card the restore brought back asleep
// passes the sleeping one).
bool passes(const CockpitSession& card, const NavigatorFilters& filters);
// The first card a favourite row stands for: for a shell favourite a top-level shell card in the
// same folder (symbolic links resolved); for an agent favourite the first card whose live id, or
// else resume id, is the favourite's key. None for a row without a key.
CockpitSession* matchingSession(const NavigatorRow& favorite, const QList<CockpitSession*>& cards,
                                const std::function<std::optional<QString>(const CockpitSession&)>& liveId);
// Many favourites over the same cards: FavoriteCards, which indexes the cards once.

}  // namespace NavigatorFilterLogic
