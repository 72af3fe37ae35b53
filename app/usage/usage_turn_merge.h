// Folds a later copy of one message (another block line of the response, or a line copied into a
// resumed or forked session) into the turn its first copy made.
#pragma once

#include <QStringList>

#include "transcripts/usage_turn.h"

namespace UsageTurnMerge {

// Each count becomes the larger of the two, the speed that of the copy when it holds more tokens
// than the kept turn, the costs are recomputed, and MCP calls the kept turn lacks are appended;
// returns the tool-use ids of the calls that were appended.
QStringList absorb(UsageTurn& kept, qint64& keptInput, const UsageTurn& copy, qint64 copyInput);

}  // namespace UsageTurnMerge
