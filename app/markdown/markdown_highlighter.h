// The syntax ranges of a markdown note for the editor's colouring: headings, rules, list
// markers, fenced blocks, inline code, bold and italic, with their bare syntax characters as
// `marker` spans. Ranges are UTF-16 units; the editor applies the spans in order, later ones
// winning. Pure; the patterns are compiled once per process.
#pragma once

#include <QString>
#include <vector>

#include "markdown/markdown_span.h"

namespace MarkdownHighlighter {

std::vector<MarkdownSpan> spans(const QString& text);

}  // namespace MarkdownHighlighter
