#include "decisions/permission_rule_builder.h"

#include <QDir>
#include <QStringList>

#include "decisions/bash_command_parts.h"
#include "decisions/tool_summary.h"
#include "kit/text/text_lines.h"

namespace PermissionRuleBuilder {
namespace {

// The "rules" of an addRules suggestion when it is a non-empty array of objects.
std::optional<QJsonObject> firstRule(const QJsonObject& suggestion) {
  if (suggestion.value(QStringLiteral("type")).toString() != QLatin1String("addRules"))
    return std::nullopt;
  const QJsonValue rules = suggestion.value(QStringLiteral("rules"));
  if (!rules.isArray()) return std::nullopt;
  const QJsonArray array = rules.toArray();
  if (array.isEmpty()) return std::nullopt;
  for (const QJsonValue& rule : array)
    if (!rule.isObject()) return std::nullopt;
  return array.first().toObject();
}

std::optional<QString> suggestedRuleText(const QJsonObject& rule) {
  const QString tool = rule.value(QStringLiteral("toolName")).toString();
  if (tool.isEmpty()) return std::nullopt;
  // Without a "ruleContent" the rule is the whole tool (the agent's suggestion for MCP tools).
  if (!rule.contains(QStringLiteral("ruleContent"))) return tool;
  const QString content = rule.value(QStringLiteral("ruleContent")).toString();
  if (content.isEmpty()) return std::nullopt;
  return tool + QLatin1Char('(') + content + QLatin1Char(')');
}

QString bashBody(const QJsonObject& input) {
  const QJsonValue command = input.value(QStringLiteral("command"));
  return command.isString() ? bashCommandBody(command.toString()) : QString();
}

// A written file as the agent's Edit rules name it: relative to the project folder, which it must
// lie in. Nothing for a file outside the folder or a path that climbs out of it.
std::optional<QString> editRulePath(const QString& target, const QString& projectFolder) {
  if (target.startsWith(QLatin1Char('/'))) {
    if (projectFolder.isEmpty()) return std::nullopt;
    const QString folder = QDir::cleanPath(projectFolder);
    const QString path = QDir::cleanPath(target);
    if (!path.startsWith(folder + QLatin1Char('/'))) return std::nullopt;
    return path.mid(folder.size() + 1);
  }
  const QString path = QDir::cleanPath(target);
  if (path == QLatin1String("..") || path.startsWith(QLatin1String("../")) || path == QLatin1String("."))
    return std::nullopt;
  return path;
}

std::optional<QStringList> editRules(const BashCommandParts::Parts& parts, const QString& projectFolder) {
  // The agent asks before every write that follows a change of folder, whatever is kept.
  if (parts.changesFolder && !parts.writtenFiles.isEmpty()) return std::nullopt;
  QStringList rules;
  for (const QString& target : parts.writtenFiles) {
    const auto path = editRulePath(target, projectFolder);
    if (!path) return std::nullopt;
    if (const QString rule = QStringLiteral("Edit(") + *path + QLatin1Char(')'); !rules.contains(rule))
      rules.append(rule);
  }
  return rules;
}

}  // namespace

QStringList writeRulesOf(const QString& toolName, const std::optional<QJsonObject>& toolInput,
                         const QString& projectFolder) {
  if (toolName != QLatin1String("Bash")) return {};
  const auto parts = BashCommandParts::split(bashBody(toolInput.value_or(QJsonObject())));
  if (!parts) return {};
  return editRules(*parts, projectFolder).value_or(QStringList());
}

QStringList rulesFromSuggestions(const std::optional<QJsonArray>& suggestions) {
  if (!suggestions) return {};
  for (const QJsonValue& entry : *suggestions) {
    if (!entry.isObject() || !firstRule(entry.toObject()) || !suggestedRuleText(*firstRule(entry.toObject()))) continue;
    QStringList rules;
    for (const QJsonValue& rule : entry.toObject().value(QStringLiteral("rules")).toArray())
      if (const auto text = suggestedRuleText(rule.toObject()); text && !rules.contains(*text)) rules.append(*text);
    return rules;
  }
  return {};
}

QStringList heuristicRules(const QString& toolName, const std::optional<QJsonObject>& toolInput,
                           const QString& projectFolder) {
  if (toolName.isEmpty()) return {};
  const QJsonObject input = toolInput.value_or(QJsonObject());
  if (toolName == QLatin1String("Bash")) {
    const QString body = bashBody(input);
    if (body.isEmpty()) return {toolName};
    const auto parts = BashCommandParts::split(body);
    if (!parts) return {};
    const auto edits = editRules(*parts, projectFolder);
    if (!edits) return {};
    QStringList rules;
    for (const QString& part : parts->subCommands)
      if (const QString rule = toolName + QLatin1Char('(') + part + QLatin1Char(')'); !rules.contains(rule))
        rules.append(rule);
    return rules + *edits;
  }
  if (toolName == QLatin1String("Edit") || toolName == QLatin1String("Write") ||
      toolName == QLatin1String("MultiEdit")) {
    // The agent matches every file edit against Edit(path) rules only, and reads a path that
    // starts with "//" as absolute ("/path" would be relative to the settings file's project).
    const QString path = input.value(QStringLiteral("file_path")).toString();
    if (path.isEmpty()) return {toolName};
    const QString agentPath = path.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + path : path;
    return {QStringLiteral("Edit(") + agentPath + QLatin1Char(')')};
  }
  return {toolName};
}

QString bashCommandBody(const QString& command) {
  QStringList lines = command.split(QLatin1Char('\n'));
  qsizetype skip = 0;
  while (skip < lines.size()) {
    const QString line = TextLines::trimSpacesAndTabs(lines[skip]);
    if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) break;
    ++skip;
  }
  lines.remove(0, skip);
  return lines.join(QLatin1Char('\n')).trimmed();
}

}  // namespace PermissionRuleBuilder
