#include "kit/text/shell_words.h"

namespace ShellWords {
namespace {

bool isWordSeparator(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

bool isSpecial(QChar c) {
  static const QString special = QStringLiteral("$`;&|<>()*?[\n\r");
  return special.contains(c);
}

}  // namespace

std::optional<QStringList> split(const QString& command) {
  QStringList words;
  QString word;
  bool inWord = false;
  qsizetype i = 0;
  const qsizetype n = command.size();
  while (i < n) {
    const QChar c = command[i];
    if (isWordSeparator(c)) {
      if (inWord) words.append(word);
      word.clear();
      inWord = false;
      ++i;
      continue;
    }
    if (!inWord && (c == QLatin1Char('~') || c == QLatin1Char('#'))) return std::nullopt;
    inWord = true;
    if (c == QLatin1Char('\'')) {
      const qsizetype close = command.indexOf(QLatin1Char('\''), i + 1);
      if (close < 0) return std::nullopt;
      word += command.mid(i + 1, close - i - 1);
      i = close + 1;
    } else if (c == QLatin1Char('"')) {
      ++i;
      for (;; ++i) {
        if (i >= n) return std::nullopt;
        const QChar d = command[i];
        if (d == QLatin1Char('"')) break;
        if (d == QLatin1Char('$') || d == QLatin1Char('`')) return std::nullopt;
        if (d == QLatin1Char('\\') && i + 1 < n &&
            QStringLiteral("$`\"\\\n").contains(command[i + 1])) {
          if (command[i + 1] != QLatin1Char('\n')) word += command[i + 1];
          ++i;
          continue;
        }
        word += d;
      }
      ++i;
    } else if (c == QLatin1Char('\\')) {
      if (i + 1 >= n) return std::nullopt;
      if (command[i + 1] != QLatin1Char('\n')) word += command[i + 1];
      i += 2;
    } else if (isSpecial(c)) {
      return std::nullopt;
    } else {
      word += c;
      ++i;
    }
  }
  if (inWord) words.append(word);
  return words;
}

QString quote(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace ShellWords
