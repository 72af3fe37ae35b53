// The two pure rules of navigator reordering. `canonical` writes the gap between two accepting
// rows always as the lower edge of the upper row, so exactly one insertion line is drawn for it;
// it takes any list (std::vector, QList) of a row type with an `id`. `areSiblings` decides whether two cards may be reordered
// relative to each other: child terminals of the same card, or top-level cards in one folder.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "navigation/navigator_drop_slot.h"

class CockpitSession;

namespace NavigatorReorder {

template <typename Row, typename Rows>
NavigatorDropSlot canonical(const NavigatorDropSlot& slot, const Rows& rows,
                            const std::function<bool(const Row&)>& accepts) {
  if (slot.edge != NavigatorDropEdge::above) return slot;
  for (std::size_t i = 0; i < static_cast<std::size_t>(rows.size()); ++i) {
    if (rows[i].id != slot.rowId) continue;
    if (i == 0 || !accepts(rows[i - 1])) return slot;
    NavigatorDropSlot moved = slot;
    moved.rowId = rows[i - 1].id;
    moved.edge = NavigatorDropEdge::below;
    return moved;
  }
  return slot;
}

// Both with a parent: the same parent. One with a parent: never. Neither: the same folder once
// symbolic links are resolved in each.
bool areSiblings(const CockpitSession& a, const CockpitSession& b,
                 const std::function<QString(const CockpitSession&)>& cwd);

}  // namespace NavigatorReorder
