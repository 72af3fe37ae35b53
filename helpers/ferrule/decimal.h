// Decimal integers as the helper's environment variables and HTTP headers carry them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Decimal {

// An optional leading "+" or "-", then one or more digits, within the signed 64-bit range;
// none for anything else (empty text, blanks, other characters, overflow).
std::optional<int64_t> parseInt64(std::string_view text);

}  // namespace Decimal
