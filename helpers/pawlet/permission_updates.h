// What an "allow always" hands the agent so that the agent itself keeps the rule: the allow
// decision's "updatedPermissions", in the agent's own form of a permission update
// ({"type":"addRules","rules":[{"toolName":T[,"ruleContent":C]}],"behavior":"allow",
// "destination":"localSettings"}). The agent then writes the rules into the project's local
// settings, and like calls are no longer asked.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace PermissionUpdates {

// "Tool" as {"toolName":"Tool"} (the whole tool), "Tool(content)" as {"toolName":"Tool",
// "ruleContent":"content"}; nothing for an empty tool name, an empty content or a "(" without a
// closing ")" at the end.
std::optional<nlohmann::json> ruleObject(const std::string& rule);
// The rule text of a rule object: the tool name alone without "ruleContent" (the whole tool), else
// "Tool(content)"; nothing without a non-empty "toolName", or with a "ruleContent" that is not a
// non-empty text.
std::optional<std::string> ruleText(const nlohmann::json& rule);

// The agent's own suggestions that add allow rules to the project's local settings, each with
// only its usable rules; every other suggestion (other types, other destinations, no usable rule)
// is left out, and anything but an array gives an empty array.
nlohmann::json localRuleSuggestions(const nlohmann::json& suggestions);

// For an "allow always": the local rule suggestions, plus the app's rules (the ones its prompt
// showed: one per sub-command of a compound command) in the local settings, each when no
// suggestion already carries it. An empty array when neither gives a rule.
nlohmann::json forAllowAlways(const nlohmann::json& suggestions, const std::vector<std::string>& appRules);

}  // namespace PermissionUpdates
