// User-perceived characters (extended grapheme clusters) of a text, the unit in which positions
// shown to agents are counted. "\r\n" is one character, as are emoji joined by ZWJ and letters
// with combining marks.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace Graphemes {

// The UTF-16 position where each character starts, followed by the text's length: the text has
// size() - 1 characters, and character i spans [b[i], b[i + 1]).
std::vector<qsizetype> boundaries(const QString& text);

// The number of user-perceived characters.
qsizetype count(QStringView text);

// The UTF-16 position where the first `n` characters end (the text's length when it has fewer).
qsizetype prefixEnd(QStringView text, qsizetype n);

// The index of the character that holds UTF-16 position `utf16` (the character count for a
// position at or past the end).
qsizetype characterAt(const std::vector<qsizetype>& boundaries, qsizetype utf16);

// A character boundary: how many characters come before it, and its UTF-16 position.
struct Boundary {
  qsizetype characters = 0;
  qsizetype utf16 = 0;
  bool operator==(const Boundary&) const = default;
};

// The last boundary at or before UTF-16 position `utf16`: its `characters` is the index of the
// character that holds that position, as characterAt gives, without listing every boundary. The
// walk starts at `from`, a boundary of `text` at or before `utf16`, so that a caller can move
// forward through a long text in steps.
Boundary boundaryAtOrBefore(QStringView text, qsizetype utf16, Boundary from = {});

}  // namespace Graphemes
