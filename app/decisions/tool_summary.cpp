#include "decisions/tool_summary.h"

#include "kit/paths.h"
#include "kit/text/text_lines.h"

#include <QStringList>

namespace ToolSummary {
namespace {

QString lastComponentOf(const QJsonObject& input, const QString& key) {
  const auto value = string(input, key);
  return value ? Paths::lastPathComponent(*value) : QString();
}

QString exitPlanSummary(const QJsonObject& input) {
  if (const auto plan = string(input, QStringLiteral("plan"))) {
    const QString line = firstLine(*plan);
    qsizetype start = 0;
    while (start < line.size() && (line[start] == QLatin1Char('#') || line[start] == QLatin1Char(' ')))
      ++start;
    return start < line.size() ? line.mid(start) : line;
  }
  return lastComponentOf(input, QStringLiteral("planFilePath"));
}

QString globSummary(const QJsonObject& input) {
  const auto pattern = string(input, QStringLiteral("pattern"));
  if (!pattern) return {};
  if (const auto path = string(input, QStringLiteral("path")))
    return *pattern + QStringLiteral(" em ") + Paths::lastPathComponent(*path);
  return *pattern;
}

QString taskSummary(const QJsonObject& input) {
  if (const auto description = string(input, QStringLiteral("description"))) return *description;
  if (const auto prompt = string(input, QStringLiteral("prompt"))) return firstLine(*prompt);
  return {};
}

}  // namespace

std::optional<QString> string(const QJsonObject& input, const QString& key) {
  const QJsonValue value = input.value(key);
  if (!value.isString()) return std::nullopt;
  QString trimmed = value.toString().trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}
QString firstLine(const QString& text) {
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    if (end > start) return TextLines::trimSpacesAndTabs(text.mid(start, end - start));
    start = end + 1;
  }
  return text;
}

QString fallback(const QJsonObject& input) {
  static const QStringList keys{
      QStringLiteral("file_path"), QStringLiteral("path"),   QStringLiteral("command"),
      QStringLiteral("description"), QStringLiteral("pattern"), QStringLiteral("url"),
      QStringLiteral("query"),     QStringLiteral("prompt"), QStringLiteral("name"),
      QStringLiteral("title")};
  for (const QString& key : keys) {
    const auto value = string(input, key);
    if (!value) continue;
    if (key == QLatin1String("file_path") || key == QLatin1String("path"))
      return Paths::lastPathComponent(*value);
    return firstLine(*value);
  }
  for (auto it = input.begin(); it != input.end(); ++it) {
    if (!it.value().isString()) continue;
    const QString text = it.value().toString();
    if (!text.isEmpty()) return firstLine(text);
  }
  return {};
}

QString friendly(const QString& toolName, const std::optional<QJsonObject>& toolInput) {
  if (!toolInput) return {};
  const QJsonObject& input = *toolInput;
  if (toolName == QLatin1String("Bash")) {
    if (auto command = string(input, QStringLiteral("command"))) return *command;
    return string(input, QStringLiteral("description")).value_or(QString());
  }
  if (toolName == QLatin1String("Read") || toolName == QLatin1String("Write") ||
      toolName == QLatin1String("Edit") || toolName == QLatin1String("MultiEdit") ||
      toolName == QLatin1String("NotebookEdit")) {
    if (const auto file = string(input, QStringLiteral("file_path"))) return Paths::lastPathComponent(*file);
    return lastComponentOf(input, QStringLiteral("notebook_path"));
  }
  if (toolName == QLatin1String("Glob")) return globSummary(input);
  if (toolName == QLatin1String("Grep"))
    return string(input, QStringLiteral("pattern")).value_or(QString());
  if (toolName == QLatin1String("LS")) return lastComponentOf(input, QStringLiteral("path"));
  if (toolName == QLatin1String("WebFetch"))
    return string(input, QStringLiteral("url")).value_or(QString());
  if (toolName == QLatin1String("WebSearch"))
    return string(input, QStringLiteral("query")).value_or(QString());
  if (toolName == QLatin1String("Task")) return taskSummary(input);
  if (toolName == QLatin1String("ExitPlanMode")) return exitPlanSummary(input);
  if (toolName == QLatin1String("TodoWrite")) return QStringLiteral("atualizar lista de tarefas");
  return fallback(input);
}

}  // namespace ToolSummary
