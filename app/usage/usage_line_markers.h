// The byte markers of a transcript line, all found in one pass over its quotes, and the ids
// written after "tool_use_id" keys (candidates for settling pending MCP calls without decoding).
#pragma once

#include <string_view>
#include <vector>

namespace UsageLineMarkers {

struct Found {
  unsigned markers = 0;  // UsageLine::Marker bits
  std::vector<std::string_view> toolUseIds;  // raw bytes after each "tool_use_id":"
  bool idCut = false;  // a "tool_use_id" value ran past the bytes of a part (scanPart only)
};

// A marker is its key with both quotes, so escaped text inside strings never matches.
void scan(std::string_view line, Found& found);

// The longest look past a key's opening quote that finds a marker, id values aside.
inline constexpr std::size_t kLookAhead = 32;

// One part of a line too long to hold whole, its markers and ids added to `found` (not cleared):
// only keys whose opening quote lies before `searchUntil` are looked at. Unless `lineEnds`, the
// bytes from `searchUntil` on must come again at the start of the next part, and at least
// kLookAhead of them must follow it. An id whose value reaches the end of a part that does not end
// the line sets idCut, as it may go on in the next part.
void scanPart(std::string_view bytes, std::size_t searchUntil, bool lineEnds, Found& found);

}  // namespace UsageLineMarkers
