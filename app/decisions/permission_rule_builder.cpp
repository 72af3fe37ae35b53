#include "decisions/permission_rule_builder.h"

#include <QStringList>

#include "decisions/tool_summary.h"
#include "kit/text_lines.h"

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

}  // namespace

std::optional<QString> ruleFromSuggestions(const std::optional<QJsonArray>& suggestions) {
  if (!suggestions) return std::nullopt;
  for (const QJsonValue& entry : *suggestions) {
    if (!entry.isObject()) continue;
    const auto rule = firstRule(entry.toObject());
    if (!rule) continue;
    const QString tool = rule->value(QStringLiteral("toolName")).toString();
    if (tool.isEmpty()) continue;
    // Without a "ruleContent" the rule is the whole tool (the agent's suggestion for MCP tools).
    if (!rule->contains(QStringLiteral("ruleContent"))) return tool;
    const QString content = rule->value(QStringLiteral("ruleContent")).toString();
    if (!content.isEmpty()) return tool + QLatin1Char('(') + content + QLatin1Char(')');
  }
  return std::nullopt;
}

std::optional<QString> heuristicRule(const QString& toolName,
                                     const std::optional<QJsonObject>& toolInput) {
  if (toolName.isEmpty()) return std::nullopt;
  const QJsonObject input = toolInput.value_or(QJsonObject());
  if (toolName == QLatin1String("Bash")) {
    const QJsonValue command = input.value(QStringLiteral("command"));
    const QString body = command.isString() ? bashCommandBody(command.toString()) : QString();
    return body.isEmpty() ? toolName : toolName + QLatin1Char('(') + body + QLatin1Char(')');
  }
  if (toolName == QLatin1String("Edit") || toolName == QLatin1String("Write") ||
      toolName == QLatin1String("MultiEdit")) {
    // The agent matches every file edit against Edit(path) rules only, and reads a path that
    // starts with "//" as absolute ("/path" would be relative to the settings file's project).
    const QString path = input.value(QStringLiteral("file_path")).toString();
    if (path.isEmpty()) return toolName;
    const QString agentPath = path.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + path : path;
    return QStringLiteral("Edit(") + agentPath + QLatin1Char(')');
  }
  return toolName;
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
