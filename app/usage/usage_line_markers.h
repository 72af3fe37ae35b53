// The byte markers of a transcript line, all found in one pass over its quotes, and the ids
// written after "tool_use_id" keys (candidates for settling pending MCP calls without decoding).
#pragma once

#include <string_view>
#include <vector>

namespace UsageLineMarkers {

struct Found {
  unsigned markers = 0;  // UsageLine::Marker bits
  std::vector<std::string_view> toolUseIds;  // raw bytes after each "tool_use_id":"
};

// A marker is its key with both quotes, so escaped text inside strings never matches.
void scan(std::string_view line, Found& found);

}  // namespace UsageLineMarkers
