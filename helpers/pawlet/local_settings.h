// Saving the agent's suggested rules into the project's local settings on "allow always".
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace LocalSettings {

inline constexpr const char* ignoreEntry = ".claude/settings.local.json";

// The rule texts of the suggestions that add rules to the local settings, in order:
// {"type":"addRules","destination":"localSettings","rules":[{"toolName":T,"ruleContent":C}]}
// gives "T(C)"; a rule without both strings gives nothing.
std::vector<std::string> suggestedLocalRules(const nlohmann::json& suggestions);

// Adds the suggested local rules to <cwd>/.claude/settings.local.json ("permissions"."allow",
// union, sorted, every other member kept) and, when <cwd> holds ".git", names that file in
// <cwd>/.gitignore. Returns the settings path when it was written. No rule: nothing is touched.
// A local settings file that cannot be read or is not an object, or whose "permissions" is not
// an object or "allow" not an array of strings, is left as it is; `error` then says why.
std::optional<std::string> persistLocalSettings(const std::string& cwd, const nlohmann::json& suggestions,
                                                std::string* error = nullptr);

}  // namespace LocalSettings
