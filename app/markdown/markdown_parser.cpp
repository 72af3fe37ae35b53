#include "markdown/markdown_parser.h"

#include <QStringList>

#include "kit/text/text_lines.h"

namespace MarkdownParser {
namespace {

bool allCharsAre(const QString& line, QChar c) {
  for (QChar x : line)
    if (x != c) return false;
  return true;
}

MarkdownBlock blockOf(MarkdownBlock::Kind kind, QString text = {}, int level = 0, int number = 0) {
  MarkdownBlock b;
  b.kind = kind;
  b.text = std::move(text);
  b.level = level;
  b.number = number;
  return b;
}

}  // namespace

qsizetype fenceLength(const QString& line) {
  qsizetype run = 0;
  while (run < line.size() && line.at(run) == u'`') ++run;
  return run >= 3 ? run : 0;
}

std::optional<Heading> heading(const QString& line) {
  qsizetype hashes = 0;
  while (hashes < line.size() && hashes < 7 && line.at(hashes) == u'#') ++hashes;
  if (hashes < 1 || hashes > 6) return std::nullopt;
  if (hashes >= line.size() || line.at(hashes) != u' ') return std::nullopt;
  return Heading{static_cast<int>(hashes), line.mid(hashes + 1)};
}

bool isRule(const QString& line) {
  if (line.size() < 3) return false;
  return allCharsAre(line, u'-') || allCharsAre(line, u'*') || allCharsAre(line, u'_');
}

std::optional<Ordered> ordered(const QString& line) {
  const qsizetype stop = line.indexOf(u'.');
  if (stop < 1 || stop > 2) return std::nullopt;
  // A decimal integer of ASCII digits, optionally signed ("-", "+" and "+-" are none).
  qsizetype digits = line.at(0) == u'-' || line.at(0) == u'+' ? 1 : 0;
  if (digits == stop) return std::nullopt;
  for (; digits < stop; ++digits)
    if (line.at(digits) < u'0' || line.at(digits) > u'9') return std::nullopt;
  const int number = line.left(stop).toInt();
  if (stop + 1 >= line.size() || line.at(stop + 1) != u' ') return std::nullopt;
  return Ordered{number, line.mid(stop + 2)};
}

std::vector<MarkdownBlock> parse(const QString& text) {
  std::vector<MarkdownBlock> out;
  if (text.isEmpty()) return out;
  const QStringList lines = text.split(u'\n');
  QStringList pending;
  const auto flush = [&] {
    if (pending.isEmpty()) return;
    out.push_back(blockOf(MarkdownBlock::Kind::paragraph, pending.join(u' ')));
    pending.clear();
  };
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString trimmed = TextLines::trimSpacesAndTabs(lines.at(i));
    if (const qsizetype fence = fenceLength(trimmed)) {
      flush();
      QStringList code;
      for (++i; i < lines.size() && fenceLength(TextLines::trimSpacesAndTabs(lines.at(i))) < fence; ++i)
        code.append(lines.at(i));
      out.push_back(blockOf(MarkdownBlock::Kind::code, code.join(u'\n')));
      continue;
    }
    if (trimmed.isEmpty()) {
      flush();
    } else if (isRule(trimmed)) {
      flush();
      out.push_back(blockOf(MarkdownBlock::Kind::rule));
    } else if (const auto h = heading(trimmed)) {
      flush();
      out.push_back(blockOf(MarkdownBlock::Kind::heading, h->title, h->level));
    } else if (trimmed.startsWith(QLatin1String("- ")) || trimmed.startsWith(QLatin1String("* "))) {
      flush();
      out.push_back(blockOf(MarkdownBlock::Kind::bullet, trimmed.mid(2)));
    } else if (const auto item = ordered(trimmed)) {
      flush();
      out.push_back(blockOf(MarkdownBlock::Kind::ordered, item->text, 0, item->number));
    } else {
      pending.append(trimmed);
    }
  }
  flush();
  return out;
}

}  // namespace MarkdownParser
