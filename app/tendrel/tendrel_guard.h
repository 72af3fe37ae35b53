// The slash-command guard's decision for a supervised card: whether a submit is held and with
// what prompt. A submit into an expired, priced cache is held whatever it says; a guarded
// command on a live cache is held with its cost; after "/clear" nothing is held.
#pragma once

#include <QDateTime>
#include <optional>

#include "tendrel/cache_bar.h"
#include "tendrel/tendrel_command.h"
#include "tendrel/tendrel_guard_prompt.h"

namespace TendrelGuard {

// The prompt to hold the submit with; none lets it pass.
std::optional<TendrelGuardPrompt> decide(const CacheBar& bar, const std::optional<TendrelCommand>& command,
                                         const QDateTime& now);

}  // namespace TendrelGuard
