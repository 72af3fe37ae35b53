// Cuts one bounded window out of a long document for an agent: the window at a paging offset, or
// the window around the first match of a term at or after it. Positions count user-perceived
// characters. Pure computation.
#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "kit/text/graphemes.h"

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

// A text walked once for slicing again and again: its character count, a character boundary every
// few thousand units, and, from the first search on, its lowered form with an index of the unit
// pairs each block of it holds, so that a search skips the blocks that cannot hold the term. Safe
// to share between threads once made.
class Document {
 public:
  explicit Document(QString text);
  ~Document();

  const QString& text() const { return text_; }
  qsizetype characters() const { return characters_; }
  // The last boundary at or before UTF-16 position `utf16`.
  Graphemes::Boundary boundaryAtOrBefore(qsizetype utf16) const;
  // The boundary after the first `n` characters, or the end.
  Graphemes::Boundary afterCharacters(qsizetype n) const;

  struct Lowered;
  const Lowered& lowered() const;

 private:
  QString text_;
  qsizetype characters_ = 0;
  std::vector<Graphemes::Boundary> checkpoints_;  // the boundary at or before every kStep units
  mutable std::once_flag loweredOnce_;
  mutable std::unique_ptr<const Lowered> lowered_;
};

// The window is min(maxChars, max(200, limit or maxChars)) characters long; an empty `find`
// counts as none.
Outcome slice(const QString& text, std::optional<qsizetype> offset, std::optional<qsizetype> limit,
              const std::optional<QString>& find, qsizetype maxChars);
// The same over a prepared document.
Outcome slice(const Document& document, std::optional<qsizetype> offset, std::optional<qsizetype> limit,
              const std::optional<QString>& find, qsizetype maxChars);

// The reply fields of an outcome: text, total_chars, offset, next_offset, eof, found,
// match_offset and note, each where the case has it.
QJsonObject payload(const Outcome& outcome);

}  // namespace DocSearch
