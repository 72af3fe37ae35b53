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

std::optional<QString> suggestedRuleText(const QJsonObject& rule) {
  const QString tool = rule.value(QStringLiteral("toolName")).toString();
  if (tool.isEmpty()) return std::nullopt;
  // Without a "ruleContent" the rule is the whole tool (the agent's suggestion for MCP tools).
  if (!rule.contains(QStringLiteral("ruleContent"))) return tool;
  const QString content = rule.value(QStringLiteral("ruleContent")).toString();
  if (content.isEmpty()) return std::nullopt;
  return tool + QLatin1Char('(') + content + QLatin1Char(')');
}

}  // namespace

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

QStringList heuristicRules(const QString& toolName, const std::optional<QJsonObject>& toolInput) {
  if (toolName.isEmpty()) return {};
  const QJsonObject input = toolInput.value_or(QJsonObject());
  if (toolName == QLatin1String("Bash")) {
    const QJsonValue command = input.value(QStringLiteral("command"));
    const QString body = command.isString() ? bashCommandBody(command.toString()) : QString();
    if (body.isEmpty()) return {toolName};
    QStringList rules;
    for (const QString& part : bashSubCommands(body).value_or(QStringList()))
      if (const QString rule = toolName + QLatin1Char('(') + part + QLatin1Char(')'); !rules.contains(rule))
        rules.append(rule);
    return rules;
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

std::optional<QStringList> bashSubCommands(const QString& command) {
  QStringList parts;
  QString current;
  auto endPart = [&] {
    const QString part = current.trimmed();
    current.clear();
    if (part.isEmpty()) return false;
    parts.append(part);
    return true;
  };
  QChar quote;                 // the open quote, if any
  bool afterOperator = false;  // an operator ended the last part and nothing followed yet
  for (qsizetype i = 0; i < command.size(); ++i) {
    const QChar c = command[i];
    const QChar next = i + 1 < command.size() ? command[i + 1] : QChar();
    if (quote == u'\'') {
      if (c == u'\'') quote = QChar();
      current += c;
      continue;
    }
    if (c == u'\\' && (next.isNull() || next == u'\n')) return std::nullopt;  // a continued line
    if (c == u'\\') {
      current += c;
      current += next;
      ++i;
      continue;
    }
    // Substitutions run inside double quotes too.
    if (c == u'`' || (c == u'$' && next == u'(')) return std::nullopt;
    if (quote == u'"') {
      if (c == u'"') quote = QChar();
      current += c;
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
      current += c;
      continue;
    }
    if (c == u'<' || c == u'>') return std::nullopt;
    const bool twoCharacter = (c == u'&' || c == u'|') && next == c;
    if (c == u'&' && !twoCharacter) return std::nullopt;
    if (c == u'\n' || c == u'\r') {
      endPart();  // a blank line separates nothing
      continue;
    }
    if (c == u';' || c == u'|' || c == u'&') {
      if (!endPart()) return std::nullopt;
      afterOperator = true;
      if (twoCharacter) ++i;
      continue;
    }
    if (c != u' ' && c != u'\t') afterOperator = false;
    current += c;
  }
  // The line may end with a line break, never with an operator.
  if (!quote.isNull() || (!endPart() && (parts.isEmpty() || afterOperator))) return std::nullopt;
  return parts;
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
