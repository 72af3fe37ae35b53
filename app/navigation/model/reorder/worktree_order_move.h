// The manual worktree order a drag of one worktree onto another makes. The order is a list of
// canonical paths (symbolic links resolved, Paths::canonical) naming every worktree node of the
// project, so that the display sort puts them exactly in that order afterwards. Pure; any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "navigation/model/navigator_worktree_node.h"
#include "navigation/navigator_drop_slot.h"

namespace WorktreeOrderMove {

// The nodes' paths, in the order given, made canonical.
QStringList canonicalOrder(const QList<NavigatorWorktreeNode>& sortedNodes);

// `current` with `source` taken out and put above or below `target` (both canonicalised first);
// none when nothing changes: the same worktree, an empty order, either path missing from it, or
// a move that leaves the order as it was.
std::optional<QStringList> moved(const QStringList& current, const QString& source, const QString& target,
                                 NavigatorDropEdge edge);

}  // namespace WorktreeOrderMove
