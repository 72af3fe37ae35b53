// The standing rule, in the agent's own syntax ("Tool" or "Tool(content)"), that an allow-always
// answer hands back so that like calls are allowed from then on. The agent's own suggestion is
// taken first; the heuristic only when it gives nothing.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace PermissionRuleBuilder {

// The first "addRules" suggestion whose first rule has a non-empty "toolName": "toolName" alone
// (the whole tool) when it has no "ruleContent", "toolName(ruleContent)" when that is a non-empty
// text; a rule with an empty or mistyped content is skipped, and so are non-object entries.
std::optional<QString> ruleFromSuggestions(const std::optional<QJsonArray>& suggestions);
// "Bash(<command body>)"; "Edit(//<absolute path>)" for Edit, Write and MultiEdit (the form the
// agent matches file edits with); else the tool name alone; nothing for an empty tool name.
std::optional<QString> heuristicRule(const QString& toolName,
                                     const std::optional<QJsonObject>& toolInput);
// The command without its leading blank and comment lines, trimmed; inner lines are kept.
QString bashCommandBody(const QString& command);

}  // namespace PermissionRuleBuilder
