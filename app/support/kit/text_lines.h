// Line ranges of a text in UTF-16 units, with the terminators a text view knows: LF, CR,
// CR LF, NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR.
#pragma once

#include <QString>

#include "support/kit/utf16_range.h"

namespace TextLines {

// The whole lines that `range` touches, the last one's terminator included: the line holding
// the range's first unit through the line holding its last unit (or its location when empty).
Utf16Range lineRange(const QString& text, Utf16Range range);

}  // namespace TextLines
