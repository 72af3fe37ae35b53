#include "kit/text/doc_search.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

#include "kit/text/bigram_blocks.h"
#include "kit/text/graphemes.h"

namespace DocSearch {

// A text lower-cased code point by code point, which is what lower-casing each character on its
// own and joining the results gives. A few code points lower to more units ("İ" to "i̇"); from the
// first of those on, `origin` maps each lowered unit to the position of the code point it came
// from, with one more entry for the end. While it is empty, positions are those of the source.
// A document's lowered text also gets the block index its searches go through.
struct Document::Lowered {
  QString text;
  std::vector<qsizetype> origin;
  std::optional<BigramBlocks> blocks;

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

namespace {

using Lowered = Document::Lowered;

// Each character lower-cased on its own (its mapping may be longer than one unit).
std::vector<QString> lowerCharacters(const QString& text) {
  const std::vector<qsizetype> bounds = Graphemes::boundaries(text);
  std::vector<QString> out;
  out.reserve(bounds.size() - 1);
  for (size_t i = 0; i + 1 < bounds.size(); ++i)
    out.push_back(text.mid(bounds[i], bounds[i + 1] - bounds[i]).toLower());
  return out;
}

// The lowering of each code point above ASCII, worked out once per code point.
class CodePointLowering {
 public:
  const QString& of(const QString& source, qsizetype at, qsizetype width, char32_t code) {
    if (code < kTableSize) {
      QString& entry = table_[code];
      if (entry.isNull()) entry = source.mid(at, width).toLower();
      return entry;
    }
    auto known = others_.constFind(code);
    if (known == others_.cend()) known = others_.insert(code, source.mid(at, width).toLower());
    return *known;
  }

 private:
  static constexpr char32_t kTableSize = 0x800;
  std::vector<QString> table_ = std::vector<QString>(kTableSize);
  QHash<char32_t, QString> others_;
};

Lowered lowerCodePoints(const QString& source) {
  Lowered out;
  const char16_t* units = reinterpret_cast<const char16_t*>(source.utf16());
  const qsizetype size = source.size();
  out.text.resize(size);
  char16_t* written = reinterpret_cast<char16_t*>(out.text.data());
  qsizetype length = 0;
  CodePointLowering lowering;
  for (qsizetype at = 0; at < size;) {
    if (out.origin.empty()) {
      // Positions are still those of the source: ASCII runs need no bookkeeping.
      for (; at < size && units[at] < 0x80; ++at)
        written[length++] = (units[at] >= u'A' && units[at] <= u'Z') ? char16_t(units[at] + 32) : units[at];
      if (at == size) break;
    }
    const char16_t unit = units[at];
    if (unit < 0x80) {
      written[length++] = (unit >= u'A' && unit <= u'Z') ? char16_t(unit + 32) : unit;
      out.origin.push_back(at);
      ++at;
      continue;
    }
    const bool pair = QChar::isHighSurrogate(unit) && at + 1 < size && QChar::isLowSurrogate(units[at + 1]);
    const qsizetype width = pair ? 2 : 1;
    const QString& lower = lowering.of(source, at, width, pair ? QChar::surrogateToUcs4(unit, units[at + 1]) : unit);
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

// The first character at or after `start` where the term's characters, each lower-cased, equal
// the document's. The lowered document is searched for the lowered term; a hit counts only where
// it starts and ends on character boundaries and the characters agree.
std::optional<Graphemes::Boundary> firstTermMatch(const Document& document, const QString& term,
                                                  Graphemes::Boundary start) {
  const Lowered& lowered = document.lowered();
  const QString needle = lowerCodePoints(term).text;
  const std::vector<QString> termCharacters = lowerCharacters(term);
  for (qsizetype hit = lowered.blocks->indexOf(needle, lowered.lowered(start.utf16)); hit >= 0;
       hit = lowered.blocks->indexOf(needle, hit + 1)) {
    const qsizetype from = lowered.source(hit);
    const qsizetype to = lowered.source(hit + needle.size());
    if (from < 0 || to < 0) continue;
    const Graphemes::Boundary at = document.boundaryAtOrBefore(from);
    if (at.utf16 != from) continue;
    if (document.boundaryAtOrBefore(to).utf16 == to &&
        lowerCharacters(document.text().mid(from, to - from)) == termCharacters)
      return at;
  }
  return std::nullopt;
}

// UTF-16 units between two kept boundaries of a document.
constexpr qsizetype kCheckpointStep = 4096;

}  // namespace

Document::Document(QString text) : text_(std::move(text)) {
  const QStringView view(text_);
  Graphemes::Boundary at;
  checkpoints_.push_back(at);
  for (qsizetype unit = kCheckpointStep; unit < view.size(); unit += kCheckpointStep) {
    at = Graphemes::boundaryAtOrBefore(view, unit, at);
    checkpoints_.push_back(at);
  }
  characters_ = at.characters + Graphemes::count(view.sliced(at.utf16));
}

Document::~Document() = default;

Graphemes::Boundary Document::boundaryAtOrBefore(qsizetype utf16) const {
  utf16 = std::clamp<qsizetype>(utf16, 0, text_.size());
  const size_t step = std::min(size_t(utf16 / kCheckpointStep), checkpoints_.size() - 1);
  return Graphemes::boundaryAtOrBefore(QStringView(text_), utf16, checkpoints_[step]);
}

Graphemes::Boundary Document::afterCharacters(qsizetype n) const {
  if (n <= 0) return {};
  if (n >= characters_) return {characters_, text_.size()};
  const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), n,
                                      [](qsizetype wanted, const Graphemes::Boundary& b) { return wanted < b.characters; });
  const Graphemes::Boundary from = *(after - 1);
  return {n, from.utf16 + Graphemes::prefixEnd(QStringView(text_).sliced(from.utf16), n - from.characters)};
}

const Document::Lowered& Document::lowered() const {
  std::call_once(loweredOnce_, [this] {
    auto lowered = std::make_unique<Lowered>(lowerCodePoints(text_));
    lowered->blocks.emplace(lowered->text);
    lowered_ = std::move(lowered);
  });
  return *lowered_;
}

Outcome slice(const QString& text, std::optional<qsizetype> offset, std::optional<qsizetype> limit,
              const std::optional<QString>& find, qsizetype maxChars) {
  return slice(Document(text), offset, limit, find, maxChars);
}

Outcome slice(const Document& document, std::optional<qsizetype> offset, std::optional<qsizetype> limit,
              const std::optional<QString>& find, qsizetype maxChars) {
  if (document.text().isEmpty()) return Empty{0};
  const qsizetype length = std::min(maxChars, std::max<qsizetype>(200, limit.value_or(maxChars)));
  Graphemes::Boundary start = document.afterCharacters(offset && *offset > 0 ? *offset : 0);

  Window window;
  window.total = document.characters();
  if (find && !find->isEmpty()) {
    const std::optional<Graphemes::Boundary> match = firstTermMatch(document, *find, start);
    if (!match) return NotFound{document.characters(), start.characters};
    window.matchOffset = match->characters;
    start = document.afterCharacters(std::max<qsizetype>(0, match->characters - length / 3));
  }
  const Graphemes::Boundary end = document.afterCharacters(start.characters + std::max<qsizetype>(length, 0));
  window.offset = start.characters;
  window.nextOffset = end.characters;
  window.eof = start.characters + length >= window.total;
  window.text = document.text().mid(start.utf16, end.utf16 - start.utf16);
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
