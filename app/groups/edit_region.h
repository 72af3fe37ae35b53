// The inclusive 1-based line span of an edit in a file; 0 to the largest 64-bit value is the
// unknown region: the text was not placed, and it counts as covering the whole file.
#pragma once

#include <QtGlobal>
#include <limits>

struct EditRegion {
  qint64 firstLine = 0;
  qint64 lastLine = std::numeric_limits<qint64>::max();

  static EditRegion unknown() { return {}; }
  bool isUnknown() const { return *this == unknown(); }
  bool operator==(const EditRegion&) const = default;
};
