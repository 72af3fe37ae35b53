// Ranks the fleet's agent cards by the tokens their sessions used so far: more tokens first, a
// card without a count after every card with one, equal counts by name as a file manager orders
// names; cards equal on all three keep the fleet's order. Each standing gets its share of the
// leader's tokens and its gap to the card above (the first is the leader). Shell cards (no
// harness) get no standing. A pure function: any thread, no state.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "fleet/fleet_row.h"
#include "fleet/race_standing.h"
#include "usage/session_tokens.h"

namespace TokenRace {

QList<RaceStanding> standings(const QList<FleetRow>& rows, const QHash<QString, SessionTokens>& totals);

// The gap of a card with `below` tokens to one with `above` (both counted): tied when equal,
// unknown when `above` is 0 or less, else the rounded per cent behind (0 is under one per cent).
RaceDelta gap(qint64 above, qint64 below);

}  // namespace TokenRace
