// A card's situation in the fleet, and who holds a waiting card's wait; both are written as their
// raw values in the fleet snapshot's JSON.
#pragma once

#include "kit/raw_value_table.h"

enum class FleetState { esperando, trabalhando, repouso };

// nossoPainel: a hook decision waits in the app's own panel; claudeNoCard: the agent asks in the
// card's terminal.
enum class WaitHolder { nossoPainel, claudeNoCard };

namespace FleetStates {

inline constexpr RawValueTable<FleetState, 3> kRaw{{{
    {FleetState::esperando, "esperando"},
    {FleetState::trabalhando, "trabalhando"},
    {FleetState::repouso, "repouso"},
}}};

inline constexpr RawValueTable<WaitHolder, 2> kHolderRaw{{{
    {WaitHolder::nossoPainel, "nossoPainel"},
    {WaitHolder::claudeNoCard, "claudeNoCard"},
}}};

}  // namespace FleetStates
