#include "worktrees/worktree_hook_yaml.h"

#include <QStringList>

#include "kit/text/text_lines.h"
#include "kit/text/utf8.h"

namespace WorktreeHookSettings {
namespace {

bool isHorizontalSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// Every line break ends a line, so CR LF leaves an empty line between the two.
QStringList splitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!TextLines::isLineBreak(text.at(i))) continue;
    lines.append(text.mid(start, i - start));
    start = i + 1;
  }
  lines.append(text.mid(start));
  return lines;
}

QString trimHorizontal(const QString& line) {
  qsizetype begin = 0;
  qsizetype end = line.size();
  while (begin < end && isHorizontalSpace(line.at(begin))) ++begin;
  while (end > begin && isHorizontalSpace(line.at(end - 1))) --end;
  return line.mid(begin, end - begin);
}

qsizetype leadingSpaces(const QString& line) {
  qsizetype count = 0;
  while (count < line.size() && line.at(count) == QLatin1Char(' ')) ++count;
  return count;
}

// The lines indented by at least two spaces after the key line, without those two.
QString blockAfter(const QStringList& lines, qsizetype keyLine) {
  QStringList block;
  for (qsizetype i = keyLine + 1; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    if (line.isEmpty()) {
      block.append(QString());
      continue;
    }
    if (!isHorizontalSpace(line.at(0)) || leadingSpaces(line) < 2) break;
    block.append(line.mid(2));
  }
  return block.join(QLatin1Char('\n')).trimmed();
}

QString firstOf(const QString& text, const char* name, const char* fallback) {
  if (auto value = yamlBlock(QLatin1String(name), text)) return *value;
  return yamlBlock(QLatin1String(fallback), text).value_or(QString());
}

}  // namespace

std::optional<QString> yamlBlock(const QString& name, const QString& text) {
  const QStringList lines = splitLines(text);
  const QString blockMarker = name + QStringLiteral(": |");
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString trimmed = trimHorizontal(lines.at(i));
    const bool keyLine = trimmed == blockMarker || trimmed == name + QLatin1Char(':') ||
                         trimmed.startsWith(name + QStringLiteral(": "));
    if (!keyLine) continue;
    if (trimmed != blockMarker) {
      const QString inlineValue = trimHorizontal(trimmed.mid(name.size() + 1));
      if (!inlineValue.isEmpty()) return inlineValue;
    }
    const QString block = blockAfter(lines, i);
    if (block.isEmpty()) return std::nullopt;
    return block;
  }
  return std::nullopt;
}

WorktreeHookBundle sharedBundleFromText(const QString& text) {
  return WorktreeHookBundle{firstOf(text, "setup", "setupScript"), firstOf(text, "archive", "archiveScript"), false};
}

WorktreeHookBundle sharedBundleFromBytes(const QByteArray& bytes) {
  if (!Utf8::isValid(bytes)) return {};
  return sharedBundleFromText(QString::fromUtf8(bytes));
}

QString merged(const QString& local, const QString& shared) {
  const QString first = local.trimmed();
  const QString second = shared.trimmed();
  if (first.isEmpty()) return second;
  if (second.isEmpty()) return first;
  return first + QStringLiteral("\n\n") + second;
}

}  // namespace WorktreeHookSettings
