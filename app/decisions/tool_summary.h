// The short text that tells the user what a tool call is about to do. Pure functions over the
// tool name and the tool input of the hook input; a missing or ill-typed value only leads to
// the next fallback. " em " and "atualizar lista de tarefas" are fixed texts, not keys.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace ToolSummary {

// Possibly empty; empty whenever there is no tool input.
QString friendly(const QString& toolName, const std::optional<QJsonObject>& toolInput);

// The text under `key`, trimmed of white space and line breaks; nothing when missing, not a
// text, or empty after trimming.
std::optional<QString> string(const QJsonObject& input, const QString& key);
// The first line holding at least one character, trimmed of spaces and tabs (which may leave
// it empty); the text unchanged when there is no such line.
QString firstLine(const QString& text);
// The first of a fixed list of keys that has a value, else the first line of any text value.
QString fallback(const QJsonObject& input);

}  // namespace ToolSummary
