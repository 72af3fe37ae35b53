// The user's own allow rules in the agent's settings files, and whether one covers a request.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AllowRules {

// The rule texts of one settings file, in file order: the strings of "permissions"."allow".
// Empty when the file is missing, unreadable, not a JSON object or lacks those members.
std::vector<std::string> allowRules(const std::string& path);

// Whether one rule covers the tool and command text: "Tool" covers every call of that tool;
// "Tool(pattern)" covers a command text that equals the pattern, or for "prefix *" equals the
// prefix or starts with it and a blank, or for "prefix*" starts with the prefix.
bool ruleMatches(std::string_view tool, std::string_view command, std::string_view rule);

// The sub-commands of a command line, split at the control operators &&, ||, ; and | and at line
// breaks outside quotes, each trimmed of blanks. Nothing when a part is empty, a quote is left open,
// or the line substitutes a command ($( ), ` `, <( ), >( )), runs one in the background (a single
// &) or redirects (< or >): such a line is never allowed by a rule, so that "Bash(git log *)"
// never lets "git log > ~/.bashrc" through.
std::optional<std::vector<std::string>> subCommands(std::string_view command);

// The first rule that covers the request, from the project's local settings, then the user's
// settings under `home`, then the project's shared settings; each rule text tried once. Every
// sub-command must be covered by a rule, as the agent checks a compound command; the rule of the
// first is returned. A line `subCommands` refuses is never covered.
std::optional<std::string> checkAllow(const std::string& home, const std::string& cwd,
                                      const std::string& tool, const std::string& command);

}  // namespace AllowRules
