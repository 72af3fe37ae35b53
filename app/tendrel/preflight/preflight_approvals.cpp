#include "tendrel/preflight/preflight_approvals.h"

#include "tendrel/tendrel_mcp_environment.h"

namespace PreflightApprovals {

QList<TendrelMcpSpawn::AwaitingApproval> awaiting(const QString& cwd) {
  const std::optional<TendrelMcpEnvironment::Snapshot> listing = TendrelMcpEnvironment::shared().cached(cwd);
  if (!listing) return {};
  return TendrelMcpSpawn::loadDeclared(cwd, TendrelMcpSpawn::claudeJsonPath(), listing->listOutput).awaitingApproval;
}

void approveTicked(const QString& cwd, const QList<TendrelMcpSpawn::AwaitingApproval>& awaiting,
                   const QHash<QString, bool>& ticked) {
  for (const TendrelMcpSpawn::AwaitingApproval& server : awaiting)
    if (ticked.value(server.name, false)) TendrelMcpSpawn::approve(cwd, server.name, server.digest);
}

}  // namespace PreflightApprovals
