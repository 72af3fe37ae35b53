#include "navigation/model/reorder/worktree_order_move.h"

#include "kit/paths.h"

namespace WorktreeOrderMove {

QStringList canonicalOrder(const QList<NavigatorWorktreeNode>& sortedNodes) {
  QStringList paths;
  paths.reserve(sortedNodes.size());
  for (const NavigatorWorktreeNode& node : sortedNodes) paths.append(Paths::canonical(node.path));
  return paths;
}

std::optional<QStringList> moved(const QStringList& current, const QString& source, const QString& target,
                                 NavigatorDropEdge edge) {
  const QString from = Paths::canonical(source);
  const QString to = Paths::canonical(target);
  if (from == to || current.isEmpty()) return std::nullopt;
  QStringList order = current;
  if (!order.removeOne(from)) return std::nullopt;
  const qsizetype at = order.indexOf(to);
  if (at < 0) return std::nullopt;
  order.insert(edge == NavigatorDropEdge::above ? at : at + 1, from);
  if (order == current) return std::nullopt;
  return order;
}

}  // namespace WorktreeOrderMove
