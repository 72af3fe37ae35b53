// The inline markdown of one short text (a heading's title, a paragraph, a list item, a message
// preview): emphasis and strong emphasis by CommonMark's delimiter runs, code spans, inline links,
// autolinks and backslash escapes, and strikethrough between one or two tildes. White space stays
// as written; raw HTML, entities, images' sources and reference links stay literal text, since
// the text may come from a model. The result is a plain value: the visible text and its styled
// runs, which views turn into character formats.
#pragma once

#include <QString>
#include <vector>

namespace MarkdownInline {

enum Style : unsigned {
  bold = 1u << 0,
  italic = 1u << 1,
  code = 1u << 2,
  strike = 1u << 3,
  link = 1u << 4,
};

// One styled stretch of the visible text, in UTF-16 units.
struct Run {
  qsizetype start = 0;
  qsizetype length = 0;
  unsigned styles = 0;  // Style bits
  QString url;          // the link's destination as written (escapes removed); set with `link`
  bool operator==(const Run&) const = default;
};

struct Rendered {
  QString text;
  std::vector<Run> runs;  // in text order, never overlapping; unstyled text has no run
  bool operator==(const Rendered&) const = default;
};

// The parse itself, tildes taken as written. Linear in the length of the text.
Rendered parse(const QString& markdown);

// Lone tildes escaped (unless fewer than two stand outside single-backtick code spans), so that
// "about ~5 min and ~10 files" strikes nothing; a pair of double tildes still strikes through.
QString escapingAccidentalStrikethrough(const QString& text);

// The rendering of a text: the escaping above, then `parse`; links dropped (their text kept as
// ordinary text) unless `keepingLinks`.
Rendered attributed(const QString& text, bool keepingLinks);

// `attributed` through one process-wide memo of at most 256 entries, emptied whole when a new
// key would pass that. Main thread only.
Rendered cached(const QString& text, bool keepingLinks);
qsizetype memoSize();

}  // namespace MarkdownInline
