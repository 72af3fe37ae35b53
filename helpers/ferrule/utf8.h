// UTF-8 checks for text that arrives from outside: MCP input lines and the app's replies.
#pragma once

#include <string>
#include <string_view>

namespace Utf8 {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValid(std::string_view bytes);

// The bytes with every ill-formed sequence replaced by U+FFFD (one per maximal ill-formed
// subpart, as Unicode recommends); valid input comes back unchanged.
std::string sanitized(std::string_view bytes);

}  // namespace Utf8
