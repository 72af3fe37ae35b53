#include "usage/usage_line_markers.h"

#include <cstring>

#include "usage/usage_line.h"

namespace UsageLineMarkers {
namespace {

// Whether `word` followed by a closing quote starts at `at`.
bool keyAt(std::string_view line, std::size_t at, std::string_view word) {
  return line.size() - at > word.size() && std::memcmp(line.data() + at, word.data(), word.size()) == 0 &&
         line[at + word.size()] == '"';
}

// The id after `"tool_use_id"` at `at` (just past its closing quote): spaces, a colon, spaces and a
// string without escapes; empty when the value is written otherwise.
std::string_view idAfterKey(std::string_view line, std::size_t at) {
  std::size_t i = at;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i >= line.size() || line[i] != ':') return {};
  ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i >= line.size() || line[i] != '"') return {};
  const std::size_t from = ++i;
  while (i < line.size() && line[i] != '"' && line[i] != '\\') ++i;
  if (i >= line.size() || line[i] != '"') return {};
  return line.substr(from, i - from);
}

}  // namespace

void scan(std::string_view line, Found& found) {
  found.markers = 0;
  found.toolUseIds.clear();
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* quote = begin;
  while ((quote = static_cast<const char*>(std::memchr(quote, '"', std::size_t(end - quote))))) {
    const std::size_t at = std::size_t(quote - begin) + 1;
    ++quote;
    if (at >= line.size()) break;
    switch (line[at]) {
      case 'u':
        if (keyAt(line, at, "usage")) found.markers |= UsageLine::UsageMarker;
        break;
      case 'a':
        if (keyAt(line, at, "aiTitle")) found.markers |= UsageLine::TitleMarker;
        break;
      case 's':
        if (keyAt(line, at, "slug")) found.markers |= UsageLine::SlugMarker;
        break;
      case 'i':
        if (keyAt(line, at, "isApiErrorMessage")) found.markers |= UsageLine::ErrorMarker;
        break;
      case 't':
        if (keyAt(line, at, "trackingPath")) {
          found.markers |= UsageLine::TrackingMarker;
        } else if (keyAt(line, at, "toolUseResult")) {
          found.markers |= UsageLine::ToolResultMarker;
        } else if (keyAt(line, at, "tool_use_id")) {
          const std::string_view id = idAfterKey(line, at + 12);
          if (!id.empty()) found.toolUseIds.push_back(id);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace UsageLineMarkers
