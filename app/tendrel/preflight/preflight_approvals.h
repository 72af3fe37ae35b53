// The folder MCP servers the preflight sheet shows as awaiting the user's approval, read from the
// declarations against the folder's last MCP listing, and the approvals the sheet stores for the
// ones the user ticked before the card opens. Main thread.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "tendrel/tendrel_mcp_spawn.h"

namespace PreflightApprovals {

// None without a listing of the folder in the shared MCP cache.
QList<TendrelMcpSpawn::AwaitingApproval> awaiting(const QString& cwd);
// Approves each awaiting server that is ticked, with the digest of the entry the sheet showed.
void approveTicked(const QString& cwd, const QList<TendrelMcpSpawn::AwaitingApproval>& awaiting,
                   const QHash<QString, bool>& ticked);

}  // namespace PreflightApprovals
