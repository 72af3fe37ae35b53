// Feeds arbitrary bytes to the commit-message texts and checks their promises: the argument
// splitter never yields an empty word, a template without a placeholder renders as itself, and a
// cleaned message is trimmed.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "scm/commit_message/commit_message_ai.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const CommitMessageAI::CliArgsTokenizeOutcome tokens = CommitMessageAI::tokenizeCliArgs(text);
  for (const QString& argument : tokens.arguments) check(!argument.isEmpty());
  if (!tokens.valid) check(tokens.arguments.isEmpty());

  const CommitMessageAIContext context{QStringLiteral("main"), QStringLiteral("M a.txt"), text, QString()};
  const QString rendered = CommitMessageAI::renderTemplate(text, context, 64);
  static const QRegularExpression placeholder(
      QStringLiteral(R"(\{\{\s*[a-zA-Z_][a-zA-Z0-9_]*\s*\}\}|\{\s*[a-zA-Z_][a-zA-Z0-9_]*\s*\})"));
  if (!placeholder.match(text).hasMatch()) check(rendered == text);

  const QString cleaned = CommitMessageAI::cleanGeneratedMessage(text);
  check(cleaned == cleaned.trimmed());
  CommitMessageAI::buildAppleContextBlock(context);
  return 0;
}
