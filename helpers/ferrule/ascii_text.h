// Trimming and case folding of the ASCII text that protocols carry (HTTP headers, the app's
// replies): no locale, no Unicode tables.
#pragma once

#include <string>
#include <string_view>

namespace AsciiText {

// Blanks and line ends.
constexpr std::string_view kWhitespace = " \t\n\r\v\f";

// `text` without the leading and trailing characters found in `blanks`.
std::string_view trimmed(std::string_view text, std::string_view blanks = kWhitespace);

// `text` with A to Z folded to a to z; every other byte unchanged.
std::string lower(std::string_view text);

}  // namespace AsciiText
