// One syntax range of a markdown text, in UTF-16 code units, for the note editor's colouring.
#pragma once

#include "kit/text/utf16_range.h"

struct MarkdownSpan {
  enum class Kind { heading, bold, italic, code, codeBlock, listMarker, rule, marker };

  Utf16Range range;
  Kind kind = Kind::marker;
  int level = 0;  // the heading's level (1 to 6); 0 for every other kind

  bool operator==(const MarkdownSpan&) const = default;
};
