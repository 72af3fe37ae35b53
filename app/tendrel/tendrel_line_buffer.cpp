#include "tendrel/tendrel_line_buffer.h"

#include "kit/text/text_lines.h"

#include <QHash>

TendrelSubmission TendrelLineBuffer::feed(QByteArrayView bytes) {
  if (bytes.isEmpty()) return TendrelSubmission::typing();
  if (bytes.front() == '\x1b') {
    if (bytes.size() == 1) line_.clear();
    return TendrelSubmission::typing();
  }
  for (const char raw : bytes) {
    const auto byte = static_cast<unsigned char>(raw);
    switch (byte) {
      case 3:
      case 21:
      case 23:
        line_.clear();
        continue;
      case 10:
      case 13: {
        const auto found = command(line_);
        return found ? TendrelSubmission::commandSubmit(*found) : TendrelSubmission::plain();
      }
      case 8:
      case 127:
        if (!line_.isEmpty()) line_.chop(1);
        continue;
      default:
        break;
    }
    if (byte < 32) continue;
    if (line_.size() < maxLine) line_.append(QChar(char16_t(byte)));
  }
  return TendrelSubmission::typing();
}

std::optional<TendrelCommand> TendrelLineBuffer::command(const QString& line) {
  const QString trimmed = TextLines::trimSpacesAndTabs(line);
  if (!trimmed.startsWith(QLatin1Char('/'))) return std::nullopt;
  for (TendrelCommand candidate : TendrelCommands::allCases) {
    const QString raw = TendrelCommands::rawValue(candidate);
    if (trimmed.startsWith(raw) && (trimmed.size() == raw.size() || trimmed.at(raw.size()) == u' '))
      return candidate;
  }
  if (trimmed.size() <= 1) return std::nullopt;
  for (TendrelCommand candidate : TendrelCommands::allCases)
    if (TendrelCommands::rawValue(candidate).startsWith(trimmed)) return candidate;
  return std::nullopt;
}

std::optional<TendrelCommand> TendrelLineBuffer::commandOnScreenLine(const QString& text) {
  QString row = text;
  row.remove(QChar(u'\0'));
  row = row.trimmed();
  qsizetype start = 0;
  while (start < row.size() && row.at(start) != u'/' && !row.at(start).isLetterOrNumber()) ++start;
  return command(row.mid(start));
}

std::optional<QString> TendrelLineBuffer::selectedRow(const QList<std::pair<QString, qint64>>& rows) {
  if (rows.size() < 2) return std::nullopt;
  QHash<qint64, int> perStyle;
  for (const auto& row : rows) ++perStyle[row.second];
  if (perStyle.size() != 2) return std::nullopt;
  std::optional<QString> selected;
  for (const auto& row : rows) {
    if (perStyle.value(row.second) != 1) continue;
    if (selected) return std::nullopt;  // both styles unique: two rows, no highlight to tell
    selected = row.first;
  }
  return selected;
}
