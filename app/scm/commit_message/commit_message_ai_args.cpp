// The agent CLI's argument list: the fixed arguments and the user's extra ones, split into words.
#include <utility>

#include "scm/commit_message/commit_message_ai.h"

namespace CommitMessageAI {

QStringList claudeArguments(const QStringList& userArguments) {
  return QStringList{QStringLiteral("-p"),
                     QStringLiteral("--output-format"),
                     QStringLiteral("text"),
                     QStringLiteral("--permission-mode"),
                     QStringLiteral("plan"),
                     QStringLiteral("--setting-sources"),
                     QStringLiteral("user"),
                     QStringLiteral("--strict-mcp-config")} +
         userArguments;
}

CliArgsTokenizeOutcome tokenizeCliArgs(const QString& text) {
  const QString trimmed = text.trimmed();
  CliArgsTokenizeOutcome outcome;
  if (trimmed.isEmpty()) return outcome;
  QString current;
  bool inSingle = false;
  bool inDouble = false;
  bool escaped = false;
  for (const QChar c : trimmed) {
    if (escaped) {
      current += c;
      escaped = false;
    } else if (c == QLatin1Char('\\') && (inSingle || inDouble)) {
      escaped = true;
    } else if (c == QLatin1Char('\'') && !inDouble) {
      inSingle = !inSingle;
    } else if (c == QLatin1Char('"') && !inSingle) {
      inDouble = !inDouble;
    } else if (c.isSpace() && !inSingle && !inDouble) {
      if (!current.isEmpty()) outcome.arguments.append(std::exchange(current, QString()));
    } else {
      current += c;
    }
  }
  if (inSingle || inDouble) return CliArgsTokenizeOutcome{false, {}};
  if (!current.isEmpty()) outcome.arguments.append(current);
  return outcome;
}

}  // namespace CommitMessageAI
