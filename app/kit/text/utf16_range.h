// A range of a text in UTF-16 code units, as an editor's selection counts them.
#pragma once

#include <QtGlobal>

struct Utf16Range {
  qsizetype location = 0;
  qsizetype length = 0;

  qsizetype end() const { return location + length; }
  // Shares at least one code unit with `other`.
  bool overlaps(const Utf16Range& other) const {
    return location < other.end() && other.location < end();
  }
  bool operator==(const Utf16Range&) const = default;
};
