// Cuts one bounded window out of a long document for an agent: the window at a paging offset, or
// the window around the first match of a term at or after it. Positions count user-perceived
// characters. Pure computation.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <variant>

namespace DocSearch {

struct Window {
  QString text;
  qsizetype total = 0;
  qsizetype offset = 0;
  qsizetype nextOffset = 0;
  bool eof = false;
  std::optional<qsizetype> matchOffset;
  bool operator==(const Window&) const = default;
};

struct Empty {
  qsizetype total = 0;
  bool operator==(const Empty&) const = default;
};

struct NotFound {
  qsizetype total = 0;
  qsizetype from = 0;
  bool operator==(const NotFound&) const = default;
};

using Outcome = std::variant<Empty, NotFound, Window>;

// The window is min(maxChars, max(200, limit or maxChars)) characters long; an empty `find`
// counts as none.
Outcome slice(const QString& text, std::optional<qsizetype> offset, std::optional<qsizetype> limit,
              const std::optional<QString>& find, qsizetype maxChars);

// The reply fields of an outcome: text, total_chars, offset, next_offset, eof, found,
// match_offset and note, each where the case has it.
QJsonObject payload(const Outcome& outcome);

}  // namespace DocSearch
