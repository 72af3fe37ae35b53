// Line ranges of a text in UTF-16 units, with the terminators a text view knows: LF, CR,
// CR LF, NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR.
#pragma once

#include <QString>

#include "kit/text/utf16_range.h"

namespace TextLines {

// The whole lines that `range` touches, the last one's terminator included: the line holding
// the range's first unit through the line holding its last unit (or its location when empty).
Utf16Range lineRange(const QString& text, Utf16Range range);

// One of the terminators above, or a vertical tab or form feed.
bool isLineBreak(QChar c);
bool isSpaceOrTab(QChar c);
// The text without the spaces and tabs at its two ends (other white space stays).
QString trimSpacesAndTabs(const QString& text);
// A name kept on one line: every control character (C0, DEL, C1, LINE and PARAGRAPH SEPARATOR)
// becomes a space, then white space is trimmed at both ends.
QString oneLineName(const QString& text);

}  // namespace TextLines
