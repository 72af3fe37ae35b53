// Cleaning what a model returns into a plain commit message.
#include <QRegularExpression>

#include "scm/commit_message/commit_message_ai.h"

namespace CommitMessageAI {
namespace {

const QString kFence = QStringLiteral("```");

bool isMessageLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Leading and trailing white space removed, line breaks kept.
QString trimmedOfSpaces(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start].isSpace() && !isMessageLineBreak(text[start])) ++start;
  while (end > start && text[end - 1].isSpace() && !isMessageLineBreak(text[end - 1])) --end;
  return text.mid(start, end - start);
}

QRegularExpression caseless(const QString& pattern) {
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

bool matchesWhole(const QRegularExpression& expression, const QString& text) { return expression.match(text).hasMatch(); }

QString withoutFence(QString text) {
  if (!text.startsWith(kFence)) return text;
  const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
  text = lineEnd >= 0 ? text.mid(lineEnd + 1) : text.mid(kFence.size());
  if (text.endsWith(kFence)) text.chop(kFence.size());
  return text.trimmed();
}

QString withoutSurroundingQuotes(const QString& text) {
  for (const QChar quote : {QLatin1Char('"'), QLatin1Char('\'')})
    if (text.startsWith(quote) && text.endsWith(quote)) return text.size() < 2 ? QString() : text.mid(1, text.size() - 2);
  return text;
}

}  // namespace

QString cleanGeneratedMessage(const QString& text) {
  QString message = withoutSurroundingQuotes(withoutFence(text.trimmed()));
  message.remove(QStringLiteral("**"));
  return repairEmptySubject(collapsePerFileBody(message)).trimmed();
}

QString collapsePerFileBody(const QString& message) {
  const QStringList lines = message.split(QLatin1Char('\n'));
  if (lines.size() < 2) return message;
  const QString subject = trimmedOfSpaces(lines.first());
  QStringList body;
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (QString line = trimmedOfSpaces(lines[i]); !line.isEmpty()) body.append(line);
  if (body.isEmpty()) return subject;
  // Every body line must be one file's line; the lines are checked in one match over them all
  // (a line holds no line feed, so "\s" within one is any white space but a line feed).
  static const QRegularExpression fileLines = caseless(QStringLiteral(
      R"((?:(?:A |An )?[\w./-]+[^\S\n]+(?:file |path )?(?:was |were )?(?:added|modified|removed|deleted)\.?\n)*+)"
      R"((?:A |An )?[\w./-]+[^\S\n]+(?:file |path )?(?:was |were )?(?:added|modified|removed|deleted)\.?)"));
  if (!fileLines.isValid()) return message;
  if (!matchesWhole(fileLines, body.join(QLatin1Char('\n')))) return message;
  return subject;
}

QString repairEmptySubject(const QString& message) {
  const QString subject = trimmedOfSpaces(message.section(QLatin1Char('\n'), 0, 0));
  static const QRegularExpression bareType = caseless(QStringLiteral(R"(^[a-z]+(\([^)]*\))?:\s*$)"));
  if (!bareType.isValid() || !matchesWhole(bareType, subject)) return message;
  const QStringList lines = message.split(QLatin1Char('\n'));
  static const QRegularExpression fullSubject = caseless(QStringLiteral(R"(^[a-z]+(\([^)]*\))?:\s+.+$)"));
  if (!fullSubject.isValid()) return message;
  QStringList candidates;
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (QString line = trimmedOfSpaces(lines[i]); !line.isEmpty()) candidates.append(line);
  for (qsizetype i = 0; i < candidates.size(); ++i)
    if (matchesWhole(fullSubject, candidates[i])) return candidates.mid(i).join(QLatin1Char('\n'));
  return subject;
}

}  // namespace CommitMessageAI
