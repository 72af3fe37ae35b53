// The three index stages of a conflicted file, as text.
#pragma once

#include <QString>

struct ThreeWayVersions {
  QString base;    // stage 1, the common ancestor (empty when both sides added the file)
  QString ours;    // stage 2
  QString theirs;  // stage 3
  bool operator==(const ThreeWayVersions&) const = default;
};
