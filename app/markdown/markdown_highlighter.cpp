#include "markdown/markdown_highlighter.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

#include "markdown/markdown_parser.h"
#include "kit/text/text_lines.h"

namespace MarkdownHighlighter {
namespace {

using Kind = MarkdownSpan::Kind;

// PCRE with Unicode properties, so that \w and \S mean what they mean for any script.
const QRegularExpression* compiled(const char* pattern) {
  auto* re = new QRegularExpression(QString::fromLatin1(pattern),
                                    QRegularExpression::UseUnicodePropertiesOption);
  if (!re->isValid()) {
    delete re;
    return nullptr;
  }
  return re;
}

const QRegularExpression* inlineCodePattern() {
  static const QRegularExpression* re = compiled("`[^`\\n]+`");
  return re;
}
const QRegularExpression* boldPattern() {
  static const QRegularExpression* re = compiled("\\*\\*(?=\\S)(.+?)(?<=\\S)\\*\\*");
  return re;
}
const QRegularExpression* italicPattern() {
  static const QRegularExpression* re =
      compiled("(?<![\\*\\w])\\*(?=[^\\*\\s])([^\\*\\n]+?)(?<=[^\\*\\s])\\*(?![\\*\\w])");
  return re;
}

void add(std::vector<MarkdownSpan>& out, qsizetype location, qsizetype length, Kind kind,
         int level = 0) {
  out.push_back({{location, length}, kind, level});
}

bool isAll(const QString& text, QChar c) {
  for (QChar x : text)
    if (x != c) return false;
  return true;
}

// "12. item": the number's length plus the full stop, or 0 when the line is no numbered item.
qsizetype numberedMarkerLength(const QString& trimmed) {
  const qsizetype stop = trimmed.indexOf(u'.');
  if (stop < 1 || stop > 2) return 0;
  if (stop + 1 >= trimmed.size() || trimmed.at(stop + 1) != u' ') return 0;
  qsizetype i = 0;
  if (trimmed.at(0) == u'+' || trimmed.at(0) == u'-') i = 1;
  if (i >= stop) return 0;
  for (; i < stop; ++i)
    if (trimmed.at(i) < u'0' || trimmed.at(i) > u'9') return 0;
  return stop + 1;
}

void linePass(const QString& text, std::vector<MarkdownSpan>& out, std::vector<Utf16Range>& blocks) {
  // Where the open fenced block starts, or -1. (A plain sentinel: GCC's -O3 warns falsely
  // that an optional here may be used uninitialised.)
  qsizetype openBlock = -1;
  qsizetype openFence = 0;  // the open block's fence length
  qsizetype position = 0;
  while (position < text.size()) {
    const Utf16Range line = TextLines::lineRange(text, {position, 0});
    position = line.end();
    const QString raw = text.mid(line.location, line.length);
    const QString trimmed = raw.trimmed();
    qsizetype indent = 0;
    while (indent < raw.size() && (raw.at(indent) == u' ' || raw.at(indent) == u'\t')) ++indent;
    const qsizetype at = line.location + indent;

    const qsizetype fence = MarkdownParser::fenceLength(trimmed);
    if (openBlock >= 0 && fence >= openFence) {
      const Utf16Range block{openBlock, line.end() - openBlock};
      add(out, block.location, block.length, Kind::codeBlock);
      blocks.push_back(block);
      openBlock = -1;
      continue;
    }
    if (openBlock < 0 && fence > 0) {
      openBlock = line.location;
      openFence = fence;
      continue;
    }
    if (openBlock >= 0) continue;
    if (auto heading = MarkdownParser::heading(trimmed)) {
      add(out, line.location, line.length, Kind::heading, heading->level);
      add(out, at, heading->level + 1, Kind::marker);
    } else if (trimmed.size() >= 3 && (isAll(trimmed, u'-') || isAll(trimmed, u'*') || isAll(trimmed, u'_'))) {
      add(out, line.location, line.length, Kind::rule);
    } else if (trimmed.startsWith(QLatin1String("- ")) || trimmed.startsWith(QLatin1String("* "))) {
      add(out, at, 1, Kind::listMarker);
    } else if (const qsizetype length = numberedMarkerLength(trimmed)) {
      add(out, at, length, Kind::listMarker);
    }
  }
  if (openBlock >= 0) {
    const Utf16Range block{openBlock, text.size() - openBlock};
    add(out, block.location, block.length, Kind::codeBlock);
    blocks.push_back(block);
  }
}

// `ranges` are sorted and do not overlap each other, so their ends are sorted too: the only
// candidate is the first range that ends after `range` begins.
bool overlapsAny(const Utf16Range& range, const std::vector<Utf16Range>& ranges) {
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), range.location,
                                   [](qsizetype location, const Utf16Range& r) { return location < r.end(); });
  return it != ranges.end() && range.overlaps(*it);
}

// One inline pass: every match not overlapping `excluded` gets its kind and a marker of
// `markerLength` units at each end. Returns the ranges it kept.
std::vector<Utf16Range> inlinePass(const QString& text, const QRegularExpression* pattern, Kind kind,
                                   qsizetype markerLength, const std::vector<Utf16Range>& excluded,
                                   std::vector<MarkdownSpan>& out) {
  std::vector<Utf16Range> kept;
  if (!pattern) return kept;
  auto it = pattern->globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const Utf16Range range{match.capturedStart(), match.capturedLength()};
    if (overlapsAny(range, excluded)) continue;
    kept.push_back(range);
    add(out, range.location, range.length, kind);
    add(out, range.location, markerLength, Kind::marker);
    add(out, range.end() - markerLength, markerLength, Kind::marker);
  }
  return kept;
}

}  // namespace

std::vector<MarkdownSpan> spans(const QString& text) {
  std::vector<MarkdownSpan> out;
  std::vector<Utf16Range> blocks;
  linePass(text, out, blocks);

  const std::vector<Utf16Range> code = inlinePass(text, inlineCodePattern(), Kind::code, 1, blocks, out);
  // Blocks and the code runs kept outside them, in text order.
  std::vector<Utf16Range> excluded;
  excluded.reserve(blocks.size() + code.size());
  std::merge(blocks.begin(), blocks.end(), code.begin(), code.end(), std::back_inserter(excluded),
             [](const Utf16Range& a, const Utf16Range& b) { return a.location < b.location; });
  inlinePass(text, boldPattern(), Kind::bold, 2, excluded, out);
  inlinePass(text, italicPattern(), Kind::italic, 1, excluded, out);
  return out;
}

}  // namespace MarkdownHighlighter
