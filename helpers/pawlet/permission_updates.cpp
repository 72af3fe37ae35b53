#include "permission_updates.h"

#include <set>

#include "json_members.h"

namespace PermissionUpdates {
namespace {

using nlohmann::json;

constexpr const char* kLocalSettings = "localSettings";

json addRules(json rules) {
  return json{{"type", "addRules"}, {"rules", std::move(rules)}, {"behavior", "allow"}, {"destination", kLocalSettings}};
}

// A suggestion that adds allow rules to the local settings ("behavior" absent counts as allow).
bool addsLocalAllowRules(const json& suggestion) {
  if (!suggestion.is_object()) return false;
  const std::string* type = JsonMembers::text(suggestion, "type");
  const std::string* destination = JsonMembers::text(suggestion, "destination");
  const auto behavior = suggestion.find("behavior");
  const bool allows = behavior == suggestion.end() || (behavior->is_string() && *behavior == "allow");
  return type && *type == "addRules" && destination && *destination == kLocalSettings && allows;
}

// Only the two members the agent reads, from a rule that ruleText accepts.
json cleanRule(const json& rule) {
  json clean{{"toolName", rule.at("toolName")}};
  if (rule.contains("ruleContent")) clean["ruleContent"] = rule.at("ruleContent");
  return clean;
}

}  // namespace

std::optional<json> ruleObject(const std::string& rule) {
  const std::size_t open = rule.find('(');
  if (open == std::string::npos) {
    if (rule.empty()) return std::nullopt;
    return json{{"toolName", rule}};
  }
  if (open == 0 || rule.back() != ')' || rule.size() < open + 3) return std::nullopt;
  return json{{"toolName", rule.substr(0, open)}, {"ruleContent", rule.substr(open + 1, rule.size() - open - 2)}};
}

std::optional<std::string> ruleText(const json& rule) {
  if (!rule.is_object()) return std::nullopt;
  const std::string* tool = JsonMembers::text(rule, "toolName");
  if (!tool || tool->empty()) return std::nullopt;
  const auto content = rule.find("ruleContent");
  if (content == rule.end()) return *tool;
  if (!content->is_string() || content->get_ref<const std::string&>().empty()) return std::nullopt;
  return *tool + "(" + content->get<std::string>() + ")";
}

json localRuleSuggestions(const json& suggestions) {
  json kept = json::array();
  if (!suggestions.is_array()) return kept;
  for (const json& suggestion : suggestions) {
    if (!addsLocalAllowRules(suggestion)) continue;
    const auto rules = suggestion.find("rules");
    if (rules == suggestion.end() || !rules->is_array()) continue;
    json usable = json::array();
    for (const json& rule : *rules)
      if (ruleText(rule)) usable.push_back(cleanRule(rule));
    if (!usable.empty()) kept.push_back(addRules(std::move(usable)));
  }
  return kept;
}

json forAllowAlways(const json& suggestions, const std::vector<std::string>& appRules) {
  json updates = localRuleSuggestions(suggestions);
  std::set<std::string> carried;
  for (const json& update : updates)
    for (const json& rule : update["rules"]) carried.insert(*ruleText(rule));
  json added = json::array();
  for (const std::string& appRule : appRules)
    if (const std::optional<json> rule = ruleObject(appRule); rule && carried.insert(*ruleText(*rule)).second)
      added.push_back(*rule);
  if (!added.empty()) updates.push_back(addRules(std::move(added)));
  return updates;
}

}  // namespace PermissionUpdates
