// The standing rules, in the agent's own syntax ("Tool" or "Tool(content)"), that an allow-always
// answer hands back so that like calls are allowed from then on. The agent's own suggestion is
// taken first; the heuristic only when it gives nothing. The agent allows a compound command
// ("a && b", "a || b", "a; b", "a | b") when a rule covers each sub-command, and keeps no rule
// that covers a command with a redirection or a substitution.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace PermissionRuleBuilder {

// The rules of the first "addRules" suggestion whose first rule has a non-empty "toolName", each
// "toolName" alone (the whole tool) when it has no "ruleContent", "toolName(ruleContent)" when
// that is a non-empty text; a suggestion whose first rule has an empty or mistyped content is
// skipped, and so are non-object entries and the later rules that are not usable.
QStringList rulesFromSuggestions(const std::optional<QJsonArray>& suggestions);
// For Bash one "Bash(<sub-command>)" per sub-command of the command body, none when the body
// redirects, substitutes or cannot be split, "Bash" for an empty body; "Edit(//<absolute path>)"
// for Edit, Write and MultiEdit (the form the agent matches file edits with); else the tool name
// alone; none for an empty tool name.
QStringList heuristicRules(const QString& toolName, const std::optional<QJsonObject>& toolInput);
// The sub-commands of a command line, split at &&, ||, ; and | and at line breaks outside quotes,
// each trimmed; nothing when a part is empty, a quote is left open, a line is continued, or the
// line substitutes a command ($( ), ` `, <( ), >( )), runs one in the background or redirects.
std::optional<QStringList> bashSubCommands(const QString& command);
// The command without its leading blank and comment lines, trimmed; inner lines are kept.
QString bashCommandBody(const QString& command);

}  // namespace PermissionRuleBuilder
