// The editor's highlight spans cut onto the text's lines: the highlighter gives spans over the
// whole text, a text layout takes formats per line (block). Pure computation.
#pragma once

#include <vector>

#include "markdown/markdown_span.h"
#include "kit/text/utf16_range.h"

namespace MarkdownBlockSpans {

// One span's part within one block; `start` counts from the block's first unit.
struct Piece {
  qsizetype start = 0;
  qsizetype length = 0;
  MarkdownSpan::Kind kind = MarkdownSpan::Kind::marker;
  int level = 0;
  bool operator==(const Piece&) const = default;
};

// For each of `blocks` (in text order, not overlapping), the non-empty parts of the spans that
// fall inside it, in the spans' order. Spans are first cut at the text's end, `textLength`.
std::vector<std::vector<Piece>> cut(const std::vector<MarkdownSpan>& spans, qsizetype textLength,
                                    const std::vector<Utf16Range>& blocks);

}  // namespace MarkdownBlockSpans
