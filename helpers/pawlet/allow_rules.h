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

// Whether the command text is one plain command: no shell control operators, substitutions,
// redirections or line breaks (; & | ` $( > < newline). Only such a text may be allowed by a
// rule, so that "Bash(git log *)" never lets "git log; rm -rf ~" through.
bool isPlainCommand(std::string_view command);

// The first rule that covers the request, from the project's local settings, then the user's
// settings under `home`, then the project's shared settings; each rule text tried once.
std::optional<std::string> checkAllow(const std::string& home, const std::string& cwd,
                                      const std::string& tool, const std::string& command);

}  // namespace AllowRules
