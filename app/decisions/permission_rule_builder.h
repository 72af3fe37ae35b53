// The standing rules, in the agent's own syntax ("Tool" or "Tool(content)"), that an allow-always
// answer hands back so that like calls are allowed from then on. The agent's own suggestion is
// taken first; the heuristic only when it gives nothing. The agent allows a compound command
// ("a && b", "a || b", "a; b", "a | b") when a rule covers each sub-command, and a command that
// writes files (a redirection, `tee`) when an Edit rule also covers each file it writes inside
// the project folder; it keeps no rule that covers a substitution, or a write after a cd.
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
// For Bash one "Bash(<sub-command>)" per sub-command of the command body and then one
// "Edit(<path relative to the project folder>)" per file it writes; none when the body cannot be
// split (BashCommandParts::split), writes a file outside the project folder or writes after a cd;
// "Bash" for an empty body. "Edit(//<absolute path>)" for Edit, Write and MultiEdit (the form the
// agent matches file edits with); else the tool name alone; none for an empty tool name.
QStringList heuristicRules(const QString& toolName, const std::optional<QJsonObject>& toolInput,
                           const QString& projectFolder);
// The Edit rules a Bash call also needs for the files it writes (what heuristicRules appends), for
// the agent's own suggestions, which name the sub-commands only; none for another tool or a call
// whose writes cannot be kept.
QStringList writeRulesOf(const QString& toolName, const std::optional<QJsonObject>& toolInput,
                         const QString& projectFolder);
// The command without its leading blank and comment lines, trimmed; inner lines are kept.
QString bashCommandBody(const QString& command);

}  // namespace PermissionRuleBuilder
