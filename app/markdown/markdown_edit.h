// The note editor's formatting commands: wrap or unwrap the selection in an inline marker, and
// add or remove a line prefix on every selected line. Positions are UTF-16 units, as in the
// editor's selection. Pure functions; the incoming selection is clamped to the text first.
#pragma once

#include <QString>

#include "kit/text/utf16_range.h"

namespace MarkdownEdit {

struct Result {
  QString text;
  Utf16Range selection;
  bool operator==(const Result&) const = default;
};

// Unwraps when the marker sits right before and right after the selection; wraps otherwise.
Result toggleWrap(const QString& text, Utf16Range selection, const QString& marker);
// Removes the prefix when every touched line (trimmed of spaces and tabs) begins with it; puts it
// in front of every line otherwise. The new selection covers the whole replaced block.
Result togglePrefix(const QString& text, Utf16Range selection, const QString& prefix);

}  // namespace MarkdownEdit
