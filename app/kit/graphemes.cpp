#include "kit/graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace Graphemes {
namespace {

// Below U+0300 there are no combining marks, joiners, regional indicators or Hangul jamo, so
// between two such units there is always a character boundary, except inside "\r\n". That is
// the fast path of long Latin texts such as notebooks and patches, which the boundary finder
// walks slowly.
bool isSimple(char16_t unit) { return unit < 0x300; }

bool isCertainBoundary(const char16_t* units, qsizetype at) {
  return isSimple(units[at - 1]) && isSimple(units[at]) && !(units[at - 1] == u'\r' && units[at] == u'\n');
}

// Calls `visit(end)` with the UTF-16 end of each character of `text` in order until it returns
// false. Simple units are stepped over directly; the rest goes to the boundary finder one stretch
// at a time, each stretch running between two certain boundaries, so that no rule that looks
// back (emoji sequences, flag pairs) loses its context.
template <typename Visit>
void walk(QStringView text, Visit&& visit) {
  const char16_t* units = text.utf16();
  const qsizetype size = text.size();
  qsizetype at = 0;
  while (at < size) {
    if (isSimple(units[at]) && (at + 1 == size || isSimple(units[at + 1]))) {
      const qsizetype end = at + (units[at] == u'\r' && at + 1 < size && units[at + 1] == u'\n' ? 2 : 1);
      if (!visit(end)) return;
      at = end;
      continue;
    }
    qsizetype stretchEnd = at + 1;
    while (stretchEnd < size && !isCertainBoundary(units, stretchEnd)) ++stretchEnd;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, reinterpret_cast<const QChar*>(units + at),
                               stretchEnd - at);
    qsizetype last = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
      last = next;
      if (!visit(at + next)) return;
    }
    if (at + last != stretchEnd && !visit(stretchEnd)) return;
    at = stretchEnd;
  }
}

}  // namespace

std::vector<qsizetype> boundaries(const QString& text) {
  std::vector<qsizetype> out;
  out.reserve(static_cast<size_t>(text.size()) + 1);
  out.push_back(0);
  walk(text, [&](qsizetype end) {
    out.push_back(end);
    return true;
  });
  return out;
}

qsizetype characterAt(const std::vector<qsizetype>& boundaries, qsizetype utf16) {
  const qsizetype count = static_cast<qsizetype>(boundaries.size()) - 1;
  if (utf16 >= boundaries.back()) return count;
  const auto it = std::upper_bound(boundaries.begin(), boundaries.end(), utf16);
  return std::max<qsizetype>(0, (it - boundaries.begin()) - 1);
}

Boundary boundaryAtOrBefore(QStringView text, qsizetype utf16) {
  Boundary found;
  if (utf16 <= 0) return found;
  walk(text, [&](qsizetype end) {
    if (end > utf16) return false;
    found = {found.characters + 1, end};
    return end < utf16;
  });
  return found;
}

qsizetype count(QStringView text) {
  qsizetype characters = 0;
  walk(text, [&](qsizetype) {
    ++characters;
    return true;
  });
  return characters;
}

qsizetype prefixEnd(QStringView text, qsizetype n) {
  if (n <= 0) return 0;
  qsizetype taken = 0;
  qsizetype end = text.size();
  walk(text, [&](qsizetype next) {
    if (++taken < n) return true;
    end = next;
    return false;
  });
  return end;
}

}  // namespace Graphemes
