#include "kit/text/graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace Graphemes {
namespace {

// Below U+0300 there are no combining marks, joiners, regional indicators or Hangul jamo, so
// between two such units there is always a character boundary, except inside "\r\n". That is
// the fast path of long Latin texts such as notebooks and patches, which the boundary finder
// walks slowly.
bool isSimple(char16_t unit) { return unit < 0x300; }

constexpr qsizetype kRunPiece = 1024;

bool isCertainBoundary(const char16_t* units, qsizetype at) {
  return isSimple(units[at - 1]) && isSimple(units[at]) && !(units[at - 1] == u'\r' && units[at] == u'\n');
}

// Walks the characters of `text` in order. `run(from, to)` is given stretches where every unit is
// a character of its own; `visit(end)` is given the end of each other character. Either returns
// false to stop. Runs of simple units are scanned directly; the rest goes to the boundary finder
// one stretch at a time, each stretch running between two certain boundaries, so that no rule
// that looks back (emoji sequences, flag pairs) loses its context.
template <typename Run, typename Visit>
void walk(QStringView text, Run&& run, Visit&& visit) {
  const char16_t* units = text.utf16();
  const qsizetype size = text.size();
  qsizetype at = 0;
  while (at < size) {
    // Runs are scanned a bounded piece at a time, so that a caller who stops early pays little.
    const qsizetype scanLimit = std::min(size, at + kRunPiece);
    qsizetype simpleEnd = at;
    while (simpleEnd < scanLimit && isSimple(units[simpleEnd]) && units[simpleEnd] != u'\r') ++simpleEnd;
    // The last of them joins what follows when that is not simple (a combining mark, say).
    const qsizetype runEnd = simpleEnd == size || isSimple(units[simpleEnd]) ? simpleEnd : simpleEnd - 1;
    if (runEnd > at) {
      if (!run(at, runEnd)) return;
      at = runEnd;
      if (at == size) return;
    }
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
  walk(
      text,
      [&](qsizetype from, qsizetype to) {
        for (qsizetype at = from + 1; at <= to; ++at) out.push_back(at);
        return true;
      },
      [&](qsizetype end) {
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

Boundary boundaryAtOrBefore(QStringView text, qsizetype utf16, Boundary from) {
  if (utf16 <= from.utf16) return from;
  // A text that starts at a boundary of a longer one has the same boundaries from there.
  Boundary found;
  utf16 -= from.utf16;
  walk(
      text.sliced(from.utf16),
      [&](qsizetype from, qsizetype to) {
        const qsizetype end = std::min(to, utf16);
        found = {found.characters + (end - from), end};
        return end < utf16;
      },
      [&](qsizetype end) {
        if (end > utf16) return false;
        found = {found.characters + 1, end};
        return end < utf16;
      });
  return {from.characters + found.characters, from.utf16 + found.utf16};
}

qsizetype count(QStringView text) {
  qsizetype characters = 0;
  walk(
      text,
      [&](qsizetype from, qsizetype to) {
        characters += to - from;
        return true;
      },
      [&](qsizetype) {
        ++characters;
        return true;
      });
  return characters;
}

qsizetype prefixEnd(QStringView text, qsizetype n) {
  if (n <= 0) return 0;
  qsizetype taken = 0;
  qsizetype end = text.size();
  walk(
      text,
      [&](qsizetype from, qsizetype to) {
        if (taken + (to - from) < n) {
          taken += to - from;
          return true;
        }
        end = from + (n - taken);
        return false;
      },
      [&](qsizetype next) {
        if (++taken < n) return true;
        end = next;
        return false;
      });
  return end;
}

}  // namespace Graphemes
