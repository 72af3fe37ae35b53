#include "navigation/model/reorder/navigator_drop_rules.h"

#include <cmath>

#include "navigation/navigator_reorder.h"

namespace NavigatorDropRules {

namespace {

bool acceptsSession(const QUuid& id, const NavigatorRow& row, const NavigatorDropCards& cards) {
  if (!row.sessionId || !cards.find) return false;
  const CockpitSession* dragged = cards.find(id);
  const CockpitSession* target = cards.find(*row.sessionId);
  return dragged && target && NavigatorReorder::areSiblings(*dragged, *target, cards.cwd);
}

NavigatorDropEdge chosenEdge(const std::optional<NavigatorDropSlot>& current, const NavigatorDropProbe& probe) {
  const double belowMiddle = probe.y - probe.height * 0.5;
  if (std::abs(belowMiddle) <= deadZone && current && current->owner == probe.rowId) return current->ownerEdge;
  return belowMiddle >= 0 ? NavigatorDropEdge::below : NavigatorDropEdge::above;
}

const NavigatorRow* rowWithId(const QList<NavigatorRow>& rows, const QString& id) {
  for (const NavigatorRow& row : rows)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

bool aceitaSolta(const NavigatorDragPayload& payload, const NavigatorRow& row, const NavigatorDropCards& cards) {
  if (const auto* session = payload.asSession()) return acceptsSession(session->id, row, cards);
  if (const auto* worktree = payload.asWorktree())
    return row.kind == NavigatorRowKind::worktree && row.projectId == worktree->projectId && row.worktreePath;
  return row.kind == NavigatorRowKind::projectHeader && row.projectId;
}

NavigatorDropSlot proposeDropSlot(const std::optional<NavigatorDropSlot>& current, const NavigatorDropProbe& probe,
                                  const QList<NavigatorRow>& rows, const Accepts& accepts) {
  const NavigatorDropEdge edge = chosenEdge(current, probe);
  const NavigatorDropSlot raw{probe.rowId, edge, probe.rowId, edge};
  NavigatorDropSlot slot = NavigatorReorder::canonical<NavigatorRow>(raw, rows, accepts);
  if (current && *current == slot) return *current;
  return slot;
}

bool releaseClears(const std::optional<NavigatorDropSlot>& slot, const QString& rowId) {
  return slot && slot->owner == rowId;
}

std::optional<NavigatorDropCall> dropCall(const NavigatorDragPayload& payload,
                                          const std::optional<NavigatorDropSlot>& slot,
                                          const QList<NavigatorRow>& rows, const Accepts& accepts) {
  if (!slot) return std::nullopt;
  const NavigatorRow* row = rowWithId(rows, slot->rowId);
  if (!row || !accepts || !accepts(*row)) return std::nullopt;
  const bool after = slot->edge == NavigatorDropEdge::below;
  if (const auto* session = payload.asSession()) {
    if (!row->sessionId) return std::nullopt;
    return NavigatorReorderSessionCall{session->id, *row->sessionId, after};
  }
  if (const auto* worktree = payload.asWorktree()) {
    if (!row->projectId || !row->worktreePath) return std::nullopt;
    return NavigatorMoveWorktreeCall{worktree->path, *row->projectId, *row->worktreePath, slot->edge};
  }
  if (!row->projectId) return std::nullopt;
  return NavigatorMoveProjectCall{payload.asProject()->id, *row->projectId, after};
}

}  // namespace NavigatorDropRules
