#include "kit/graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <optional>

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
// fast path of long texts such as patches, which the boundary finder walks slowly. One pass
// tells whether the text is ASCII and counts its characters; none when it is not ASCII.
std::optional<qsizetype> asciiCount(QStringView text) {
  qsizetype pairs = 0;
  const char16_t* units = text.utf16();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (units[i] >= 0x80) return std::nullopt;
    if (units[i] == u'\n' && i > 0 && units[i - 1] == u'\r') ++pairs;
  }
  return text.size() - pairs;
}

}  // namespace

qsizetype count(QStringView text) {
  if (const auto ascii = asciiCount(text)) return *ascii;
  qsizetype characters = 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
  for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) ++characters;
  return characters;
}

qsizetype prefixEnd(QStringView text, qsizetype n) {
  if (n <= 0) return 0;
  // The ASCII walk stops at the first unit that is not ASCII, where the finder takes over.
  const char16_t* units = text.utf16();
  qsizetype at = 0;
  qsizetype taken = 0;
  while (taken < n && at < text.size() && units[at] < 0x80 && (at + 1 >= text.size() || units[at + 1] < 0x80)) {
    at += (units[at] == u'\r' && at + 1 < text.size() && units[at + 1] == u'\n') ? 2 : 1;
    ++taken;
  }
  if (taken == n || at >= text.size()) return at;
  const QString rest = text.mid(at).toString();
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest);
  qsizetype end = 0;
  for (; taken < n; ++taken) {
    const qsizetype next = finder.toNextBoundary();
    if (next <= 0) return text.size();
    end = next;
  }
  return at + end;
}

}  // namespace Graphemes
