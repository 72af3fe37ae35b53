#include "scm/c_unquote.h"

#include <QString>

namespace CUnquote {

namespace {

std::optional<char> simpleEscape(QChar letter) {
  switch (letter.unicode()) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 't': return '\t';
    case 'n': return '\n';
    case 'v': return '\v';
    case 'f': return '\f';
    case 'r': return '\r';
    case '"': return '"';
    case '\\': return '\\';
    default: return std::nullopt;
  }
}

bool isOctalDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); }

}  // namespace

std::optional<Quoted> read(QStringView text) {
  if (text.isEmpty() || text.front() != QLatin1Char('"')) return std::nullopt;
  QByteArray bytes;
  QString plainRun;
  auto flushPlain = [&] {
    bytes += plainRun.toUtf8();
    plainRun.clear();
  };
  for (qsizetype i = 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('"')) {
      flushPlain();
      return Quoted{bytes, i + 1};
    }
    if (c != QLatin1Char('\\')) {
      plainRun += c;
      continue;
    }
    if (i + 1 >= text.size()) return std::nullopt;
    const QChar next = text[i + 1];
    if (const auto escaped = simpleEscape(next)) {
      flushPlain();
      bytes += *escaped;
      ++i;
      continue;
    }
    if (i + 3 >= text.size() || !isOctalDigit(next) || !isOctalDigit(text[i + 2]) || !isOctalDigit(text[i + 3]))
      return std::nullopt;
    const int value = (next.unicode() - '0') * 64 + (text[i + 2].unicode() - '0') * 8 + (text[i + 3].unicode() - '0');
    if (value > 0xFF) return std::nullopt;
    flushPlain();
    bytes += static_cast<char>(value);
    i += 3;
  }
  return std::nullopt;
}

}  // namespace CUnquote
