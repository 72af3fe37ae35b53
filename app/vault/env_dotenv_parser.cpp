#include "vault/env_dotenv_parser.h"

#include "vault/env_resolver.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace EnvDotenvParser {
namespace {

bool isBreak(QChar c) { return c == u'\r' || c == u'\n'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The cursor over the text: position and the line counter.
struct Cursor {
  const QString& text;
  qsizetype at = 0;
  int line = 1;

  bool atEnd() const { return at >= text.size(); }
  QChar here() const { return text.at(at); }
  void skipBlanks() {
    while (!atEnd() && isBlank(here())) ++at;
  }
  // A CR, then an LF: an LF (alone or after CR) counts one line; a lone CR ends the line only.
  void consumeNewline() {
    if (!atEnd() && here() == u'\r') ++at;
    if (!atEnd() && here() == u'\n') {
      ++at;
      ++line;
    }
  }
  QString readToEndOfLine() {
    const qsizetype from = at;
    while (!atEnd() && !isBreak(here())) ++at;
    const QString passed = text.mid(from, at - from);
    consumeNewline();
    return passed;
  }
  void skipToNewline() { readToEndOfLine(); }
  bool matches(const QString& word) const { return QStringView(text).mid(at).startsWith(word); }
};

struct ValueRead {
  std::variant<QString, Failure> result;
  bool mayExpand = false;
};

Failure unterminated() { return {Failure::Case::unterminatedQuote, {}}; }

QChar unescaped(QChar c, bool* known) {
  *known = true;
  switch (c.unicode()) {
    case u'n':
      return u'\n';
    case u'r':
      return u'\r';
    case u't':
      return u'\t';
    case u'\\':
    case u'"':
    case u'\'':
    case u'$':
    case u'`':
      return c;
    default:
      *known = false;
      return c;
  }
}

ValueRead readDoubleQuoted(Cursor& c) {
  QString value;
  ++c.at;
  while (!c.atEnd()) {
    const QChar ch = c.here();
    if (ch == u'\\' && c.at + 1 < c.text.size()) {
      const QChar next = c.text.at(c.at + 1);
      bool known = false;
      const QChar out = unescaped(next, &known);
      if (!known) value += ch;
      value += out;
      if (next == u'\n') ++c.line;
      c.at += 2;
      continue;
    }
    if (ch == u'"') {
      ++c.at;
      c.skipToNewline();
      return {value, true};
    }
    if (ch == u'\n') ++c.line;
    value += ch;
    ++c.at;
  }
  return {unterminated(), true};
}

ValueRead readSingleQuoted(Cursor& c) {
  ++c.at;
  const qsizetype from = c.at;
  while (!c.atEnd() && c.here() != u'\'') {
    if (c.here() == u'\n') ++c.line;
    ++c.at;
  }
  if (c.atEnd()) return {unterminated(), false};
  const QString value = c.text.mid(from, c.at - from);
  ++c.at;
  c.skipToNewline();
  return {value, false};
}

ValueRead readUnquoted(Cursor& c) {
  QString value;
  while (!c.atEnd() && !isBreak(c.here())) {
    if (c.here() == u'#' && !value.isEmpty() && isBlank(value.back())) break;
    value += c.here();
    ++c.at;
  }
  c.skipToNewline();
  return {value.trimmed(), true};
}

ValueRead readValue(Cursor& c) {
  if (c.atEnd()) return {QString(), false};
  if (c.here() == u'"') return readDoubleQuoted(c);
  if (c.here() == u'\'') return readSingleQuoted(c);
  return readUnquoted(c);
}

QString span(const Cursor& c, qsizetype from, qsizetype to) { return c.text.mid(from, to - from).trimmed(); }

// One record from the cursor's position; the cursor ends after it.
Line readRecord(Cursor& c) {
  const int number = c.line;
  const qsizetype start = c.at;
  c.skipBlanks();
  if (c.atEnd() || isBreak(c.here())) {
    c.consumeNewline();
    return {number, QString(), Skip::blank};
  }
  if (c.here() == u'#') return {number, c.readToEndOfLine(), Skip::comment};
  static const QString exportWord = QStringLiteral("export");
  if (c.matches(exportWord) && c.at + 6 < c.text.size() && isBlank(c.text.at(c.at + 6))) {
    c.at += 6;
    c.skipBlanks();
  }
  const qsizetype keyFrom = c.at;
  while (!c.atEnd() && c.here() != u'=' && !isBreak(c.here())) ++c.at;
  const QString key = c.text.mid(keyFrom, c.at - keyFrom).trimmed();
  if (c.atEnd() || c.here() != u'=') {
    const QString raw = span(c, start, c.at);
    c.consumeNewline();
    return {number, raw, Failure{Failure::Case::noAssignment, {}}};
  }
  ++c.at;
  if (!EnvResolver::isValidName(key)) {
    c.skipToNewline();
    return {number, span(c, start, c.at), Failure{Failure::Case::invalidName, key}};
  }
  c.skipBlanks();
  const ValueRead read = readValue(c);
  const QString raw = span(c, start, c.at);
  if (const auto* failure = std::get_if<Failure>(&read.result)) return {number, raw, *failure};
  const QString& value = std::get<QString>(read.result);
  return {number, raw, Entry{key, value, read.mayExpand && value.contains(u'$')}};
}

bool isSafeCharacter(QChar c) {
  if (c.unicode() < 128 && (c.isLetterOrNumber())) return true;
  static const QString safe = QStringLiteral("_./:@%+-");
  return safe.contains(c);
}

}  // namespace

QList<Line> parse(const QString& text) {
  QList<Line> lines;
  Cursor cursor{text};
  while (!cursor.atEnd()) lines.append(readRecord(cursor));
  return lines;
}

QList<Entry> entries(const QString& text) {
  QList<Entry> result;
  QHash<QString, qsizetype> position;
  for (const Line& line : parse(text)) {
    const auto* entry = std::get_if<Entry>(&line.outcome);
    if (!entry) continue;
    const auto found = position.constFind(entry->key);
    if (found == position.constEnd()) {
      position.insert(entry->key, result.size());
      result.append(*entry);
    } else {
      result[*found] = *entry;
    }
  }
  return result;
}

QString serialize(const EnvPairList& pairs) {
  QStringList lines;
  for (const auto& [key, value] : pairs) {
    if (EnvResolver::isValidName(key)) lines.append(key + u'=' + quoted(value));
  }
  return lines.join(u'\n') + u'\n';
}

QString quoted(const QString& value) {
  if (!value.isEmpty() && std::all_of(value.cbegin(), value.cend(), isSafeCharacter)) return value;
  if (!value.contains(u'\'')) return u'\'' + value + u'\'';
  QString out = QStringLiteral("\"");
  for (const QChar c : value) {
    switch (c.unicode()) {
      case u'\\':
        out += QStringLiteral("\\\\");
        break;
      case u'"':
        out += QStringLiteral("\\\"");
        break;
      case u'\n':
        out += QStringLiteral("\\n");
        break;
      case u'\r':
        out += QStringLiteral("\\r");
        break;
      case u'\t':
        out += QStringLiteral("\\t");
        break;
      case u'$':
        out += QStringLiteral("\\$");
        break;
      case u'`':
        out += QStringLiteral("\\`");
        break;
      default:
        out += c;
    }
  }
  return out + u'"';
}

}  // namespace EnvDotenvParser
