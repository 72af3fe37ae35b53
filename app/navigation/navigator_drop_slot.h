// What rows and the sidebar exchange while a navigator drag hovers: the pointer reports of rows
// and the place where a drop would land.
#pragma once

#include <QString>

enum class NavigatorDropEdge { above, below };

// One report from a row: the pointer's y in the row's own coordinates (0 at its top).
struct NavigatorDropProbe {
  QString rowId;
  double y = 0;
  double height = 0;
  bool operator==(const NavigatorDropProbe&) const = default;
};

// `rowId` and `edge` are the normalised place; `owner` and `ownerEdge` the raw choice (the row
// under the pointer and the half of it that was chosen).
struct NavigatorDropSlot {
  QString rowId;
  NavigatorDropEdge edge = NavigatorDropEdge::above;
  QString owner;
  NavigatorDropEdge ownerEdge = NavigatorDropEdge::above;
  bool operator==(const NavigatorDropSlot&) const = default;
};
