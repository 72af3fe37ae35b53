// A large transcript is read in pieces on several threads, each piece parsed without what came
// before it in the file; joining them in file order makes the scan one parse of the whole file
// makes: a message met again in a later piece folds into the turn where it was first met, and an
// undecoded result of a later piece that names an MCP call of an earlier one is decoded, as one
// parse decodes it at once.
#pragma once

#include <functional>
#include <vector>

#include "usage/usage_file_scan.h"

namespace UsageFileScanPieces {

// Decodes a result line read late; false when the line could not be read.
using DecodeLate = std::function<bool(UsageFileScan::Result& result)>;

// Moves `pieces` (in file order) into one scan; not ok when a piece or a late read failed.
UsageFileScan join(std::vector<UsageFileScan>& pieces, const DecodeLate& decodeLate);

}  // namespace UsageFileScanPieces
