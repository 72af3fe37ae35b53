// A small line-oriented markdown reader: headings, paragraphs, bullet and numbered items, fenced
// code and rules, as one flat list of blocks. No nesting, quotes, tables, indented code or setext
// headings: what it does not recognise is paragraph text. `heading` is the one heading rule of the
// app: the outline, the editor's colouring, the note index and the renderer all use it.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "markdown/markdown_block.h"

namespace MarkdownParser {

struct Heading {
  int level = 0;
  QString title;
  bool operator==(const Heading&) const = default;
};

struct Ordered {
  int number = 0;
  QString text;
  bool operator==(const Ordered&) const = default;
};

// The blocks of a text, in text order; an empty text gives none.
std::vector<MarkdownBlock> parse(const QString& text);

// One to six '#' followed directly by one space; the title is everything after that space,
// unchanged. Callers pass the line already trimmed.
std::optional<Heading> heading(const QString& line);

// Three or more of one of '-', '*' or '_', and nothing else.
bool isRule(const QString& line);

// The run of backticks that opens or closes a fenced block: three or more at the start of the
// (trimmed) line, whatever follows them; 0 for any other line. A block opened by a run of N closes
// at the first line whose run is N or longer, so that a fence chosen longer than every run in its
// body keeps the body whole.
qsizetype fenceLength(const QString& line);

// "N. text" with N of one or two digits (optionally signed).
std::optional<Ordered> ordered(const QString& line);

}  // namespace MarkdownParser
