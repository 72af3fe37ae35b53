#include "navigation/model/worktree_integration_resolver.h"

#include <QStringList>

#include "kit/localization_manager.h"

namespace WorktreeIntegrationResolver {

WorktreeIntegrationState resolve(const RepoGroup::Row& row, bool hasSession) {
  if (row.tree.isMain) return WorktreeIntegrationState::primary();
  if (row.tree.prunable) return WorktreeIntegrationState::orphan();
  // A failed status read counts as all zero; only a status not read yet is still measuring.
  if (!row.status && !row.statusFailed) return WorktreeIntegrationState::measuring();
  const std::int64_t ahead = row.status ? row.status->ahead : 0;
  const std::int64_t dirty = row.status ? row.status->dirty : 0;
  if (!row.mergedIntoBase.value_or(false)) return WorktreeIntegrationState::notIntegrated(ahead);
  if (hasSession || dirty > 0 || ahead > 0) return WorktreeIntegrationState::integratedPending(ahead, dirty, hasSession);
  return WorktreeIntegrationState::integratedClean();
}

std::pair<std::int64_t, std::int64_t> projectSummary(const QList<NavigatorWorktreeNode>& nodes) {
  std::int64_t pending = 0;
  std::int64_t integrated = 0;
  for (const NavigatorWorktreeNode& node : nodes) {
    if (node.isPrimary) continue;
    switch (node.integration.kind) {
      case WorktreeIntegrationState::Kind::notIntegrated:
      case WorktreeIntegrationState::Kind::integratedPending:
      case WorktreeIntegrationState::Kind::orphan:
        ++pending;
        break;
      case WorktreeIntegrationState::Kind::integratedClean:
        ++integrated;
        break;
      case WorktreeIntegrationState::Kind::measuring:
      case WorktreeIntegrationState::Kind::primary:
        break;
    }
  }
  return {pending, integrated};
}

std::optional<QString> summaryLabel(std::int64_t pending, std::int64_t integrated) {
  if (pending < 1 && integrated < 1) return std::nullopt;
  QStringList parts;
  if (pending >= 1)
    parts << localizedFormat(QStringLiteral("Navigator Integration Pending Count"), {QString::number(pending)});
  if (integrated >= 1)
    parts << localizedFormat(QStringLiteral("Navigator Integration Clean Count"), {QString::number(integrated)});
  return parts.join(QStringLiteral(" \u00B7 "));
}

}  // namespace WorktreeIntegrationResolver
