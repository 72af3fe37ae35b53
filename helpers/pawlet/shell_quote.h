// Quoting a word for the POSIX shell, and reading one back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ShellQuote {

// The word unchanged when it is non-empty and every byte is a letter, a digit or one of
// "@%+=:,./-_"; otherwise wrapped in single quotes, each single quote inside written as '\''.
std::string quote(std::string_view word);

// The value of `text` when it is exactly one shell word made of plain characters, single-quoted
// parts, double-quoted parts and backslash escapes (what `quote` and hand-written commands use);
// nothing when it holds blanks outside quotes, operators, expansions or unbalanced quotes.
std::optional<std::string> unquoteWord(std::string_view text);

}  // namespace ShellQuote
