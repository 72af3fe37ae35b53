// The cost record of one turn of the usage history.
#pragma once

#include <QDateTime>
#include <optional>

#include "tendrel/tendrel_record.h"
#include "transcripts/usage_turn.h"

namespace TendrelLog {

// `at` when given, else the turn's own time. Uncached input is the total less the other four
// counts, never below 0; the rates are the price table's for the model, none when it has none.
TendrelRecord record(const UsageTurn& turn, const std::optional<QDateTime>& at = std::nullopt);

}  // namespace TendrelLog
