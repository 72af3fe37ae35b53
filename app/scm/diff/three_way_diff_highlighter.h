// Marks every line of a conflicted file's three versions (base, ours, theirs): a base line one
// side removed or replaced is modified, one both sides did is a conflict, each side's added lines
// are its change, or a conflict where their block removes a base line both sides changed. Lines
// are equal when their NFC forms are. Pure, any thread; past the line diff's limits it gives
// nothing.
#pragma once

#include <QList>
#include <QStringList>
#include <cstdint>
#include <optional>

enum class ThreeWayLineHighlight : std::uint8_t { context, modified, oursChange, theirsChange, conflict };

struct ThreeWayColumnViewModel {
  QStringList lines;
  QList<ThreeWayLineHighlight> highlights;  // one per line
  bool operator==(const ThreeWayColumnViewModel&) const = default;
};

struct ThreeWayColumns {
  ThreeWayColumnViewModel base, ours, theirs;
  bool operator==(const ThreeWayColumns&) const = default;
};

namespace ThreeWayDiffHighlighter {

std::optional<ThreeWayColumns> highlight(const QStringList& base, const QStringList& ours, const QStringList& theirs);

// A version's lines: none for an empty text, else the pieces between line feeds, empty ones
// kept, a carriage return left on its line.
QStringList lines(const QString& text);

}  // namespace ThreeWayDiffHighlighter
