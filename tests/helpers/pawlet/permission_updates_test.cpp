#include "pawlet/permission_updates.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

json addRules(const std::string& destination, json rules) {
  return {{"type", "addRules"}, {"behavior", "allow"}, {"destination", destination}, {"rules", std::move(rules)}};
}

json local(json rules) { return addRules("localSettings", std::move(rules)); }

TEST(PermissionUpdatesTest, RuleTextsAndRuleObjects) {
  struct Case {
    std::string text;
    std::optional<json> object;
  };
  const Case cases[] = {
      {"Bash(npm run *)", json{{"toolName", "Bash"}, {"ruleContent", "npm run *"}}},
      {"mcp__ambrel__list_sessions", json{{"toolName", "mcp__ambrel__list_sessions"}}},
      {"Edit(//home/ana/src/a.ts)", json{{"toolName", "Edit"}, {"ruleContent", "//home/ana/src/a.ts"}}},
      {"Bash(echo (a))", json{{"toolName", "Bash"}, {"ruleContent", "echo (a)"}}},
      {"", std::nullopt},
      {"Bash(ls", std::nullopt},
      {"Bash()", std::nullopt},
      {"(ls)", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PermissionUpdates::ruleObject(c.text), c.object) << c.text;
    if (c.object) {
      EXPECT_EQ(PermissionUpdates::ruleText(*c.object), c.text) << c.text;
    }
  }
  for (const json& bad : {json{{"ruleContent", "ls"}}, json{{"toolName", ""}}, json{{"toolName", 3}},
                          json{{"toolName", "Bash"}, {"ruleContent", ""}}, json{{"toolName", "Bash"}, {"ruleContent", 7}},
                          json("Bash(ls)")})
    EXPECT_EQ(PermissionUpdates::ruleText(bad), std::nullopt) << bad.dump();
}

TEST(PermissionUpdatesTest, KeepsOnlyTheAgentsLocalAllowRules) {
  const json suggestions = json::array({
      {{"type", "addDirectories"}, {"directories", {"/home/ana/src"}}, {"destination", "session"}},
      {{"type", "setMode"}, {"mode", "acceptEdits"}, {"destination", "session"}},
      local(json::array({{{"toolName", "Bash"}, {"ruleContent", "npm test"}},
                         {{"toolName", "Read"}, {"extra", 1}},
                         {{"ruleContent", "no tool"}},
                         {{"toolName", "Edit"}, {"ruleContent", 7}},
                         "not an object"})),
      addRules("userSettings", json::array({{{"toolName", "Bash"}, {"ruleContent", "ls"}}})),
      {{"type", "addRules"}, {"behavior", "deny"}, {"destination", "localSettings"},
       {"rules", json::array({{{"toolName", "Bash"}, {"ruleContent", "rm *"}}})}},
      local(json::array({{{"ruleContent", "nothing usable"}}})),
      {{"type", "somethingNew"}, {"destination", "localSettings"}},
      local("not a list"),
  });
  EXPECT_EQ(PermissionUpdates::localRuleSuggestions(suggestions),
            json::array({local(json::array({{{"toolName", "Bash"}, {"ruleContent", "npm test"}},
                                            {{"toolName", "Read"}}}))}));
  for (const json& notAList : {json(), json::object(), json("addRules"), json(4)})
    EXPECT_EQ(PermissionUpdates::localRuleSuggestions(notAList), json::array()) << notAList.dump();
}

TEST(PermissionUpdatesTest, AllowAlwaysSendsTheSuggestionsAndTheAppsRuleOnce) {
  struct Case {
    const char* name;
    json suggestions;
    std::vector<std::string> appRules;
    json expected;
  };
  const json npm = local(json::array({{{"toolName", "Bash"}, {"ruleContent", "npm run *"}}}));
  const json mcp = local(json::array({{{"toolName", "mcp__ambrel__list_sessions"}}}));
  const Case cases[] = {
      {"the agent's own rule", json::array({npm}), {"Bash(npm run *)"}, json::array({npm})},
      {"a whole MCP tool", json::array({mcp}), {"mcp__ambrel__list_sessions"}, json::array({mcp})},
      {"touch: only session suggestions, the app's rule is kept",
       json::array({{{"type", "addDirectories"}, {"directories", {"/p"}}, {"destination", "session"}},
                    {{"type", "setMode"}, {"mode", "acceptEdits"}, {"destination", "session"}}}),
       {"Bash(touch x)"}, json::array({local(json::array({{{"toolName", "Bash"}, {"ruleContent", "touch x"}}}))})},
      {"a rule of the app beside the agent's", json::array({npm}), {"Bash(npm run build)"},
       json::array({npm, local(json::array({{{"toolName", "Bash"}, {"ruleContent", "npm run build"}}}))})},
      {"suggestions that are no list", json::object(), {"Edit(//p/a.txt)"},
       json::array({local(json::array({{{"toolName", "Edit"}, {"ruleContent", "//p/a.txt"}}}))})},
      {"no rule at all", json::array(), {""}, json::array()},
      {"a malformed rule of the app", json::array(), {"Bash(ls"}, json::array()},
      {"a pipe's rules, one per sub-command, once each", json::array(), {"Bash(touch a)", "Bash(touch b)", "Bash(touch a)"},
       json::array({local(json::array({{{"toolName", "Bash"}, {"ruleContent", "touch a"}},
                                       {{"toolName", "Bash"}, {"ruleContent", "touch b"}}}))})},
      {"the agent's rules of a compound command", json::array({npm}), {"Bash(npm run *)", "Bash(npm run build)"},
       json::array({npm, local(json::array({{{"toolName", "Bash"}, {"ruleContent", "npm run build"}}}))})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PermissionUpdates::forAllowAlways(c.suggestions, c.appRules), c.expected) << c.name;
}

}  // namespace
