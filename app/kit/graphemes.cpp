#include "kit/graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace Graphemes {

std::vector<qsizetype> boundaries(const QString& text) {
  std::vector<qsizetype> out;
  out.reserve(static_cast<size_t>(text.size()) + 1);
  out.push_back(0);
  if (text.isEmpty()) return out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
    out.push_back(next);
  if (out.back() != text.size()) out.push_back(text.size());
  return out;
}

qsizetype characterAt(const std::vector<qsizetype>& boundaries, qsizetype utf16) {
  const qsizetype count = static_cast<qsizetype>(boundaries.size()) - 1;
  if (utf16 >= boundaries.back()) return count;
  const auto it = std::upper_bound(boundaries.begin(), boundaries.end(), utf16);
  return std::max<qsizetype>(0, (it - boundaries.begin()) - 1);
}

qsizetype count(const QString& text) { return static_cast<qsizetype>(boundaries(text).size()) - 1; }

}  // namespace Graphemes
