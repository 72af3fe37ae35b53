#include "markdown/view/markdown_block_spans.h"

#include <algorithm>

namespace MarkdownBlockSpans {

std::vector<std::vector<Piece>> cut(const std::vector<MarkdownSpan>& spans, qsizetype textLength,
                                    const std::vector<Utf16Range>& blocks) {
  std::vector<std::vector<Piece>> out(blocks.size());
  for (const MarkdownSpan& span : spans) {
    const qsizetype from = std::max<qsizetype>(0, span.range.location);
    const qsizetype to = std::min(textLength, span.range.end());
    if (from >= to) continue;
    // The first block that ends after the span begins; blocks' ends are sorted.
    auto it = std::upper_bound(blocks.begin(), blocks.end(), from,
                               [](qsizetype at, const Utf16Range& block) { return at < block.end(); });
    for (; it != blocks.end() && it->location < to; ++it) {
      const qsizetype start = std::max(from, it->location);
      const qsizetype end = std::min(to, it->end());
      if (start >= end) continue;
      out[static_cast<size_t>(it - blocks.begin())].push_back(
          {start - it->location, end - start, span.kind, span.level});
    }
  }
  return out;
}

}  // namespace MarkdownBlockSpans
