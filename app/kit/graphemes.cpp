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

namespace {

// In plain ASCII every code unit is a character of its own, except that "\r\n" is one: the
// fast path of long texts such as patches, which the boundary finder walks slowly.
bool isAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

}  // namespace

qsizetype count(const QString& text) {
  if (isAscii(text)) return text.size() - text.count(QLatin1StringView("\r\n"));
  qsizetype characters = 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) ++characters;
  return characters;
}

qsizetype prefixEnd(const QString& text, qsizetype n) {
  if (n <= 0) return 0;
  if (isAscii(text)) {
    qsizetype at = 0;
    for (qsizetype taken = 0; taken < n && at < text.size(); ++taken)
      at += (text[at] == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n')) ? 2 : 1;
    return at;
  }
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype at = 0;
  for (qsizetype taken = 0; taken < n; ++taken) {
    const qsizetype next = finder.toNextBoundary();
    if (next <= 0) return text.size();
    at = next;
  }
  return at;
}

}  // namespace Graphemes
