// Everything one numbered option row of the decision prompt shows; built anew for every row at
// every redraw (the permission card's four answers, the question card's choices).
#pragma once

#include <QString>
#include <optional>

#include "kit/theme.h"

struct RowSpec {
  int id = 0;          // identity within its list
  int number = 0;      // the digit in the badge
  QString title;
  QString subtitle;    // empty: no second line
  int subtitleLines = 4;  // wrapped onto at most this many lines; one line is cut in the middle
  QString help;        // the row's tooltip (empty: none)
  Theme::DynamicColor tint;
  double progress = 0; // hold fill, 0 to 1 of the row's width
  bool highlighted = false;
  bool reachable = true;            // false: half opacity, a keyboard symbol in the badge
  std::optional<bool> selected;     // present: a check box at the row's end

  bool operator==(const RowSpec&) const = default;
};
