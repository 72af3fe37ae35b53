#include "catalog/transcript_message.h"

#include "kit/ordered_json_writer.h"
#include "kit/text/text_lines.h"

#include <QTextBoundaryFinder>


namespace {

// The first `count` characters (grapheme clusters) of a text, and whether the text had more.
QString leftCharacters(const QString& text, qsizetype count, bool* cut = nullptr) {
  if (cut) *cut = false;
  if (text.size() <= count) return text;  // a cluster spans at least one code unit
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype seen = 0;
  while (finder.toNextBoundary() >= 0) {
    if (++seen == count) {
      const qsizetype end = finder.position();
      if (cut) *cut = end < text.size();
      return text.left(end);
    }
  }
  return text;
}
bool isInlineSpace(QChar c) { return c.isSpace() && !TextLines::isLineBreak(c); }

QString trimBlanks(const QString& s) {
  qsizetype from = 0, to = s.size();
  while (from < to && isInlineSpace(s.at(from))) ++from;
  while (to > from && isInlineSpace(s.at(to - 1))) --to;
  return s.mid(from, to - from);
}

bool allSame(const QString& s, QChar c) {
  for (QChar x : s)
    if (x != c) return false;
  return true;
}

bool isSmallInteger(const QString& s) {
  if (s.isEmpty() || s.size() > 2) return false;
  qsizetype i = (s.at(0) == QLatin1Char('+') || s.at(0) == QLatin1Char('-')) ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s.at(i) < QLatin1Char('0') || s.at(i) > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

QString TranscriptMessage::roleName(Role role) {
  return role == Role::User ? QStringLiteral("user") : QStringLiteral("assistant");
}

std::optional<TranscriptMessage::Role> TranscriptMessage::roleFromString(const QString& name) {
  if (name == QLatin1String("user")) return Role::User;
  if (name == QLatin1String("assistant")) return Role::Assistant;
  return std::nullopt;
}

QString TranscriptMessage::id() const {
  const double seconds = double(at.toMSecsSinceEpoch()) / 1000.0;
  return roleName(role) + QLatin1Char('|') + OrderedJsonWriter::shortestWithPoint(seconds) + QLatin1Char('|') +
         leftCharacters(text, 32);
}

QString TranscriptMessage::semMarcadorDeBloco(const QString& input) {
  QString line = input;
  while (line.startsWith(QLatin1Char('>'))) line = trimBlanks(line.mid(1));
  if (line.startsWith(QLatin1String("```"))) return {};
  if (line.size() >= 3 && (allSame(line, QLatin1Char('-')) || allSame(line, QLatin1Char('*')) ||
                           allSame(line, QLatin1Char('_'))))
    return {};
  qsizetype hashes = 0;
  while (hashes < line.size() && line.at(hashes) == QLatin1Char('#')) ++hashes;
  if (hashes >= 1 && hashes <= 6 && hashes < line.size() && line.at(hashes) == QLatin1Char(' '))
    return trimBlanks(line.mid(hashes + 1));
  if (line.startsWith(QLatin1String("- ")) || line.startsWith(QLatin1String("* ")) ||
      line.startsWith(QLatin1String("+ ")))
    return line.mid(2);
  const qsizetype dot = line.indexOf(QLatin1Char('.'));
  if (dot >= 0 && isSmallInteger(line.left(dot)) && line.mid(dot, 2) == QLatin1String(". "))
    return line.mid(dot + 2);
  return line;
}

QString TranscriptMessage::preview() const {
  QStringList kept;
  qsizetype start = 0;
  auto take = [&](qsizetype end) {
    if (end > start) {
      const QString line = semMarcadorDeBloco(trimBlanks(text.mid(start, end - start)));
      if (!line.isEmpty()) kept.append(line);
    }
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!TextLines::isLineBreak(text.at(i))) continue;
    take(i);
    start = i + 1;
  }
  take(text.size());
  const QString joined = kept.join(QLatin1Char(' '));
  bool cut = false;
  const QString shown = leftCharacters(joined, 320, &cut);
  return cut ? shown + QChar(0x2026) : shown;
}
