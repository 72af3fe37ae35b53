#include "support/kit/markdown_parser.h"

namespace MarkdownParser {

std::optional<Heading> heading(const QString& line) {
  qsizetype hashes = 0;
  while (hashes < line.size() && line.at(hashes) == u'#') ++hashes;
  if (hashes < 1 || hashes > 6) return std::nullopt;
  if (hashes >= line.size() || line.at(hashes) != u' ') return std::nullopt;
  return Heading{static_cast<int>(hashes), line.mid(hashes + 1)};
}

}  // namespace MarkdownParser
