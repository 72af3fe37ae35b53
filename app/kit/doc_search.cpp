#include "kit/doc_search.h"

#include <algorithm>
#include <vector>

#include "kit/graphemes.h"

namespace DocSearch {
namespace {

// Each character lower-cased on its own (its mapping may be longer than one unit).
std::vector<QString> lowerCharacters(const QString& text, const std::vector<qsizetype>& bounds) {
  std::vector<QString> out;
  out.reserve(bounds.size() - 1);
  for (size_t i = 0; i + 1 < bounds.size(); ++i)
    out.push_back(text.mid(bounds[i], bounds[i + 1] - bounds[i]).toLower());
  return out;
}

std::optional<qsizetype> firstTermMatch(const std::vector<QString>& document,
                                    const std::vector<QString>& term, qsizetype start) {
  const auto total = static_cast<qsizetype>(document.size());
  const auto length = static_cast<qsizetype>(term.size());
  for (qsizetype candidate = start; candidate + length <= total; ++candidate) {
    if (std::equal(term.begin(), term.end(), document.begin() + candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

Outcome slice(const QString& text, std::optional<qsizetype> offset, std::optional<qsizetype> limit,
              const std::optional<QString>& find, qsizetype maxChars) {
  const std::vector<qsizetype> bounds = Graphemes::boundaries(text);
  const auto total = static_cast<qsizetype>(bounds.size()) - 1;
  if (total == 0) return Empty{0};

  const qsizetype length = std::min(maxChars, std::max<qsizetype>(200, limit.value_or(maxChars)));
  qsizetype start = std::min(total, offset && *offset > 0 ? *offset : 0);

  Window window;
  window.total = total;
  if (find && !find->isEmpty()) {
    const std::vector<QString> document = lowerCharacters(text, bounds);
    const std::vector<QString> term = lowerCharacters(*find, Graphemes::boundaries(*find));
    const std::optional<qsizetype> match = firstTermMatch(document, term, start);
    if (!match) return NotFound{total, start};
    window.matchOffset = *match;
    start = std::max<qsizetype>(0, *match - length / 3);
  }
  const qsizetype end = std::min(total, start + std::max<qsizetype>(length, 0));
  window.offset = start;
  window.nextOffset = end;
  window.eof = start + length >= total;
  window.text = text.mid(bounds[start], bounds[end] - bounds[start]);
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
