#include "kit/doc_search.h"

#include <QHash>
#include <algorithm>
#include <vector>

#include "kit/graphemes.h"

namespace DocSearch {
namespace {

// Each character lower-cased on its own (its mapping may be longer than one unit).
std::vector<QString> lowerCharacters(const QString& text) {
  const std::vector<qsizetype> bounds = Graphemes::boundaries(text);
  std::vector<QString> out;
  out.reserve(bounds.size() - 1);
  for (size_t i = 0; i + 1 < bounds.size(); ++i)
    out.push_back(text.mid(bounds[i], bounds[i + 1] - bounds[i]).toLower());
  return out;
}

// A text lower-cased code point by code point, which is what lower-casing each character on its
// own and joining the results gives. A few code points lower to more units ("İ" to "i̇"); from the
// first of those on, `origin` maps each lowered unit to the position of the code point it came
// from, with one more entry for the end. While it is empty, positions are those of the source.
struct Lowered {
  QString text;
  std::vector<qsizetype> origin;

  // The source position of lowered position `at`, or -1 when `at` falls inside the lowering of
  // one code point.
  qsizetype source(qsizetype at) const {
    if (origin.empty()) return at;
    if (at > 0 && origin[size_t(at)] == origin[size_t(at - 1)]) return -1;
    return origin[size_t(at)];
  }
  // The first lowered position that comes from source position `at` or later.
  qsizetype lowered(qsizetype at) const {
    if (origin.empty()) return at;
    return std::lower_bound(origin.begin(), origin.end(), at) - origin.begin();
  }
};

Lowered lowerCodePoints(const QString& source) {
  Lowered out;
  const char16_t* units = reinterpret_cast<const char16_t*>(source.utf16());
  const qsizetype size = source.size();
  out.text.resize(size);
  char16_t* written = reinterpret_cast<char16_t*>(out.text.data());
  qsizetype length = 0;
  QHash<char32_t, QString> lowerOf;  // the code points above ASCII seen so far
  for (qsizetype at = 0; at < size;) {
    const char16_t unit = units[at];
    if (unit < 0x80) {
      written[length++] = (unit >= u'A' && unit <= u'Z') ? char16_t(unit + 32) : unit;
      if (!out.origin.empty()) out.origin.push_back(at);
      ++at;
      continue;
    }
    const bool pair = QChar::isHighSurrogate(unit) && at + 1 < size && QChar::isLowSurrogate(units[at + 1]);
    const qsizetype width = pair ? 2 : 1;
    const char32_t code = pair ? QChar::surrogateToUcs4(unit, units[at + 1]) : char32_t(unit);
    auto known = lowerOf.constFind(code);
    if (known == lowerOf.cend()) known = lowerOf.insert(code, source.mid(at, width).toLower());
    const QString& lower = *known;
    if (lower.size() != width && out.origin.empty()) {
      out.origin.resize(size_t(length));
      for (qsizetype i = 0; i < length; ++i) out.origin[size_t(i)] = i;
    }
    if (length + lower.size() > out.text.size()) {
      out.text.resize(out.text.size() + lower.size() + size / 8);
      written = reinterpret_cast<char16_t*>(out.text.data());
    }
    for (qsizetype i = 0; i < lower.size(); ++i) {
      written[length++] = lower.at(i).unicode();
      if (!out.origin.empty()) out.origin.push_back(at);
    }
    at += width;
  }
  out.text.resize(length);
  if (!out.origin.empty()) out.origin.push_back(size);
  return out;
}

// The index of the first character at or after `start` where the term's characters, each
// lower-cased, equal the document's. The lowered document is searched once for the lowered term;
// a hit counts only where it starts and ends on character boundaries and the characters agree.
std::optional<qsizetype> firstTermMatch(const QString& document, const QString& term, qsizetype start) {
  const Lowered lowered = lowerCodePoints(document);
  const QString needle = lowerCodePoints(term).text;
  const std::vector<QString> termCharacters = lowerCharacters(term);
  const QStringView text(document);
  Graphemes::Boundary cursor{start, Graphemes::prefixEnd(text, start)};
  for (qsizetype hit = lowered.text.indexOf(needle, lowered.lowered(cursor.utf16)); hit >= 0;
       hit = lowered.text.indexOf(needle, hit + 1)) {
    const qsizetype from = lowered.source(hit);
    const qsizetype to = lowered.source(hit + needle.size());
    if (from < 0 || to < 0) continue;
    const Graphemes::Boundary step = Graphemes::boundaryAtOrBefore(text.sliced(cursor.utf16), from - cursor.utf16);
    cursor = {cursor.characters + step.characters, cursor.utf16 + step.utf16};
    if (cursor.utf16 != from) continue;
    const QStringView candidate = text.sliced(from, to - from);
    if (Graphemes::boundaryAtOrBefore(text.sliced(from), candidate.size()).utf16 == candidate.size() &&
        lowerCharacters(candidate.toString()) == termCharacters)
      return cursor.characters;
  }
  return std::nullopt;
}

}  // namespace

Outcome slice(const QString& text, std::optional<qsizetype> offset, std::optional<qsizetype> limit,
              const std::optional<QString>& find, qsizetype maxChars) {
  const qsizetype total = Graphemes::count(text);
  if (total == 0) return Empty{0};

  const qsizetype length = std::min(maxChars, std::max<qsizetype>(200, limit.value_or(maxChars)));
  qsizetype start = std::min(total, offset && *offset > 0 ? *offset : 0);

  Window window;
  window.total = total;
  if (find && !find->isEmpty()) {
    const std::optional<qsizetype> match = firstTermMatch(text, *find, start);
    if (!match) return NotFound{total, start};
    window.matchOffset = *match;
    start = std::max<qsizetype>(0, *match - length / 3);
  }
  const qsizetype end = std::min(total, start + std::max<qsizetype>(length, 0));
  window.offset = start;
  window.nextOffset = end;
  window.eof = start + length >= total;
  const qsizetype from = Graphemes::prefixEnd(text, start);
  window.text = text.mid(from, Graphemes::prefixEnd(QStringView(text).sliced(from), end - start));
  return window;
}

QJsonObject payload(const Outcome& outcome) {
  QJsonObject out;
  if (const auto* empty = std::get_if<Empty>(&outcome)) {
    out[QStringLiteral("text")] = QString();
    out[QStringLiteral("total_chars")] = static_cast<qint64>(empty->total);
    out[QStringLiteral("eof")] = true;
  } else if (const auto* missing = std::get_if<NotFound>(&outcome)) {
    out[QStringLiteral("text")] = QString();
    out[QStringLiteral("total_chars")] = static_cast<qint64>(missing->total);
    out[QStringLiteral("found")] = false;
    out[QStringLiteral("note")] =
        QStringLiteral("term not found from offset ") + QString::number(missing->from);
  } else {
    const auto& window = std::get<Window>(outcome);
    out[QStringLiteral("text")] = window.text;
    out[QStringLiteral("total_chars")] = static_cast<qint64>(window.total);
    out[QStringLiteral("offset")] = static_cast<qint64>(window.offset);
    out[QStringLiteral("next_offset")] = static_cast<qint64>(window.nextOffset);
    out[QStringLiteral("eof")] = window.eof;
    if (window.matchOffset) {
      out[QStringLiteral("found")] = true;
      out[QStringLiteral("match_offset")] = static_cast<qint64>(*window.matchOffset);
    }
  }
  return out;
}

}  // namespace DocSearch
